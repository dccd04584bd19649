#!/usr/bin/env python3
"""The coin checker of the city generator: what it refuses and what it lets through, and the
committed pieces as the generator makes them now."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import items  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


class CoinChecker(unittest.TestCase):
    def blocks(self, rows, standby=()):
        return items.lane_blocks(rows, list(standby))

    def test_cases(self):
        low = self.blocks([(0, ["BarLowBlock", None, None])])
        bar = self.blocks([(0, [None, "BarHighBar", None])])
        train = self.blocks([(0, [None, None, "TrainStand40"])])
        ramp = self.blocks([(8, [None, "TrainRamp", None])])
        cases = [
            ("on the ground in a free lane", low, (0.0, 1.2, 0), None),
            ("inside a low block", low, (-5.0, 1.2, 0), "inside BarLowBlock"),
            ("over a low block, in a jump's reach", low, (-5.0, 5.8, 0), None),
            ("too high over a low block", low, (-5.0, 12.0, 0), "out of reach"),
            ("under a high bar (a roll)", bar, (0.0, 1.0, 0), None),
            ("in the bar", bar, (0.0, 3.0, 0), "inside the bar"),
            ("inside a train", train, (5.0, 4.0, 5), "inside TrainStand40"),
            ("on a train roof", train, (5.0, 8.4, 5), None),
            ("on the roof a ramp leads to", ramp, (0.0, 8.4, 10), None),
            ("between lanes beside a train", train, (2.5, 1.2, 5), "inside TrainStand40"),
            ("in the sky", low, (0.0, 30.0, 20), "out of"),
            ("on an arc's way down past its block", low, (-5.0, 4.1, 5.2), None),
            ("in the air over a free lane", low, (0.0, 4.0, 0), "in the air over nothing"),
            ("in the air well past the block", low, (-5.0, 4.0, 14), "in the air over nothing"),
            ("in the air beside a high bar (no jump there)", bar, (0.0, 4.6, 6), "in the air over nothing"),
        ]
        for name, blocks, p, why in cases:
            with self.subTest(name):
                got = items.reachable(p, blocks, 100)
                if why is None:
                    self.assertIsNone(got)
                else:
                    self.assertIsNotNone(got)
                    self.assertIn(why, got)

    def test_tutorial_pieces_pay_the_prompted_move(self):
        line = lambda x: [("G", [(x, 1.2, z) for z in (-8.0, -4.0, 0.0, 4.0, 8.0)])]
        full = self.blocks([(0, [None, "BarFullBlock", None])])
        cases = [
            ("left past a block in the middle", "left", 1, full, line(-5.0), None),
            ("right into a barred lane", "right", 1, self.blocks([(0, [None, "BarFullBlock", "BarLowBlock"])]),
             line(5.0), "barred"),
            ("nothing in the runner's lane", "left", 0, full, line(-5.0), "nothing bars"),
            ("left off the track", "left", 0, self.blocks([(0, ["BarFullBlock", None, None])]), line(-5.0),
             "leaves the track"),
            ("a jump at a high bar", "up", 1, self.blocks([(0, [None, "BarHighBar", None])]), line(0.0),
             "not passed by up"),
            ("coins in the lane left behind", "left", 1, full, line(0.0), "off the lane"),
            ("too few coins", "left", 1, full, [("G", [(-5.0, 1.2, 0.0)])], "too few"),
        ]
        for name, move, lane, blocks, groups, why in cases:
            with self.subTest(name):
                if why is None:
                    items.check_guide("G9", move, lane, blocks, groups)
                else:
                    with self.assertRaises(SystemExit) as e:
                        items.check_guide("G9", move, lane, blocks, groups)
                    self.assertIn(why, str(e.exception))

    def test_check_piece_names_piece_group_and_coin(self):
        blocks = self.blocks([(0, [None, "BarFullBlock", None])])
        with self.assertRaises(SystemExit) as e:
            items.check_piece("Z9", 80, [("Line0", [(0.0, 1.2, 0.0)])], blocks)
        self.assertIn("piece Z9, Line0 coin at (0.0, 1.2, 0.0): inside BarFullBlock", str(e.exception))

    def test_lines_follow_their_barriers(self):
        groups, blocks, moving = items.coin_lines("T", 80, [(0, ["BarLowBlock", "BarHighBar", None])], [], 1)
        names = [n for n, _ in groups]
        self.assertTrue(any(n.startswith("Arc") for n in names))
        self.assertTrue(any(n.startswith("Under") for n in names))
        arc = next(p for n, p in groups if n.startswith("Arc"))
        self.assertGreater(max(y for _, y, _ in arc), 5)  # the top of the arc is over the block
        # A moving train's lane gets no coins at all.
        groups, _, moving = items.coin_lines("M", 100, [(0, [None, None, "TrainMoving40"])], [], 1)
        self.assertEqual(moving, {2})
        self.assertFalse(any(abs(x - 5) < 0.1 for _, pts in groups for x, _, _ in pts))

    def test_every_piece_has_coins_and_the_bonus_road_no_power_ups(self):
        with open(os.path.join(ROOT, "assets", "templates", "track", "pieces.json")) as f:
            pieces = json.load(f)["templates"]
        for p in pieces:
            coins = next(c for c in p["children"] if c.get("name") == "Coins")
            n = sum(len(g.get("children", [])) for g in coins.get("children", []))
            with self.subTest(p["name"]):
                self.assertGreater(n, 0)
                if p["name"].startswith("PieceX"):
                    bars = next(c for c in p["children"] if c.get("name") == "Barriers")
                    self.assertFalse(any(b.get("template", "").startswith("Power") for b in bars.get("children", [])))
        # The city's own way onto the bonus road, on the ground of a few normal pieces.
        gates = [(p["name"], b) for p in pieces if not p["name"].startswith("PieceX")
                 for c in p["children"] if c.get("name") == "Barriers" for b in c.get("children", [])
                 if b.get("template") == "RoadBonus"]
        self.assertGreaterEqual(len(gates), 3)
        for name, b in gates:
            with self.subTest(name):
                self.assertEqual(b["position"][1], 0)


class WornLooks(unittest.TestCase):
    """What the runner wears reads as what it took from the track: the worn sneaker, magnet and
    jetpack are the pickups' own parts, in the pickups' colours, made small."""

    @staticmethod
    def parts(o, out=None):
        out = {} if out is None else out
        for c in o.get("components", []):
            if c.get("type") == "MeshRenderer":
                out[o["name"]] = (c["mesh"], c["color"])
        for k in o.get("children", []):
            WornLooks.parts(k, out)
        return out

    def test_worn_models_are_the_pickups_parts(self):
        worn = {t["name"]: t for t in items.worn_templates(["N01"])}
        pickups = {t["name"]: t for t in items.item_templates()}
        cases = [("WornShoeLeft", "PowerSneaker", {"Sole", "Heel", "Toe", "WingL0", "WingL1"}, 0.45),
                 ("WornShoeRight", "PowerSneaker", {"Sole", "Heel", "Toe", "WingR0", "WingR1"}, 0.45),
                 ("WornMagnet", "PowerMagnet", {"Bend0", "Bend2", "Bend4", "ArmL", "ArmR", "TipL", "TipR"}, 0.4),
                 ("WornRocket", "PowerJetpack", {"TankL", "TankR", "NoseL", "NoseR", "FlameL", "FlameR"}, 0.7)]
        for name, pickup, signature, largest in cases:
            with self.subTest(name):
                mine, theirs = self.parts(worn[name]), self.parts(pickups[pickup])
                self.assertLessEqual(signature, set(mine), "the parts that make it what it is")
                for part, look in mine.items():
                    self.assertIn(part, theirs)
                    self.assertEqual(look[1], theirs[part][1], part + " in the pickup's colour")
                # Small enough to wear: one "Look" child scales the parts down.
                looks = [k for k in worn[name]["children"] if k["name"] == "Look"]
                self.assertEqual(len(looks), 1)
                self.assertLessEqual(max(looks[0]["scale"]), largest)
        # The hoverbike was already the pickup's own model.
        self.assertIn("Body", self.parts(worn["WornCable"]))

    def test_every_body_has_a_rule_for_each_worn_model(self):
        bodies = ["N01", "N02"]
        for t in items.worn_templates(bodies):
            rules = next(c for c in t["components"] if c["type"] == "ItemAddHero")["listSetupItemBody"]
            self.assertEqual([r["codeBody"] for r in rules], bodies, t["name"])


if __name__ == "__main__":
    unittest.main()
