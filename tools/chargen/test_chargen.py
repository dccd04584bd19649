#!/usr/bin/env python3
"""The generator's own checks catch what they are there for, and the committed data is what the
generator makes (a hand edit to a clip or template would be lost at the next run)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chargen as C  # noqa: E402


class Checks(unittest.TestCase):
    def setUp(self):
        self.look = C.Max()
        _, self.skel, self.probes = C.build_body(self.look)

    def fails(self, clip, says):
        with self.assertRaises(C.CheckError) as e:
            C.check_clip_shape(clip)
            C.check_motion(clip, self.look, self.skel, self.probes)
        self.assertIn(says, str(e.exception))

    def test_bad_clips_are_refused(self):
        same_side = C.merge(C.RUN_CONTACT, C.P(ArmL=(-48, 0, -10), ArmR=(55, 0, 10)))
        floating = [(t, C.merge(p, {"hips": (0, 0.5, 0)})) for t, p in C.run_keys(0.5)]
        cases = [
            (C.Clip("X", C.run_keys(0.5, same_side), C.SPEED_RUN, True, {"grounded", "opposed"}), "swing against"),
            (C.Clip("X", [(0, C.STAND), (1, C.BREATHE)], 1, True), "loops but ends"),
            (C.Clip("X", [(0, C.P(Elbow=(1, 0, 0))), (1, C.STAND)], 1), "no joint named Elbow"),
            (C.Clip("X", [(0, C.P(ShinL=(-40, 0, 0))), (1, C.STAND)], 1), "ShinL turns -40"),
            (C.Clip("X", floating, C.SPEED_RUN, True, {"grounded"}), "no foot comes down"),
            (C.Clip("X", [(0, C.STAND), (1, C.STAND)], 1, check={"roll"}), "mid-roll"),
            (C.Clip("X", [(0, C.STAND), (1, C.STAND)], 1, check={"down"}), "not lying"),
            (C.Clip("X", [(0, C.STAND), (0, C.STAND)], 1), "times must rise"),
        ]
        # Idles: standing still, turning the head only, or moving the hips without the legs
        # taking it up (the soles slide) are each refused.
        idle = C.idle_keys(C.STAND)
        no_look = [(t, C.merge(p, {"Neck": (p["Neck"][0], 0, 0), "Head": (0, 0, 0)})) for t, p in idle]
        no_shift = [(t, C.merge(p, {"hips": (0,) + p["hips"][1:]})) for t, p in idle]
        sliding = [(t, {k: v for k, v in p.items() if k not in ("LegL", "LegR", "FootL", "FootR")}) for t, p in idle]
        cases += [
            (C.Clip("X", [(0, C.STAND), (4, C.STAND)], 1, True, {"idle"}), "does not breathe"),
            (C.Clip("X", no_look, 1, True, {"idle"}), "does not look round"),
            (C.Clip("X", no_shift, 1, True, {"idle"}), "does not shift its weight"),
            (C.Clip("X", sliding, 1, True, {"idle"}), "the foot slides"),
            (C.Clip("X", C.scale_time(idle, 0.4), 1, True, {"idle"}), "idle loop of 1.9 s"),
        ]
        for clip, says in cases:
            with self.subTest(says=says):
                self.fails(clip, says)

    def test_the_menu_idles_pass_their_own_checks(self):
        hero, chaser = C.hero_clips(), C.chaser_clips()
        for clip in (hero["aniIdleMenu"], hero["aniActionMenu"], chaser["aniIdleStart"]):
            with self.subTest(clip=clip.name):
                self.assertIn("idle", clip.check)

    def test_bodies_over_budget_are_refused(self):
        with self.assertRaises(C.CheckError) as e:
            C.check_budget("Fat", 10, C.MAX_TRIANGLES + 1)
        self.assertIn("triangles", str(e.exception))
        with self.assertRaises(C.CheckError):
            C.check_budget("Busy", C.MAX_SHAPES + 1, 100)
        # The counts follow the renderer's meshes: a six-sided capsule is 60 triangles.
        self.assertEqual(C.mesh_triangles(C.mr("capsule", (0.3, 0.8, 0.3), "#ffffff")), 60)
        self.assertEqual(C.mesh_triangles(C.mr("sphere", (1, 1, 1), "#ffffff", segments=10)), 120)

    def test_fields_without_a_clip_are_refused(self):
        clips = C.hero_clips()
        del clips["aniDieCatch"]
        with self.assertRaises(C.CheckError) as e:
            C.check_fields(clips, C.HERO_FIELDS)
        self.assertIn("aniDieCatch", str(e.exception))
        clips = C.hero_clips()
        clips["aniJumpSkis"] = []
        with self.assertRaises(C.CheckError):
            C.check_fields(clips, C.HERO_FIELDS)

    def test_a_body_without_a_joint_is_refused(self):
        kids, _, _ = C.build_body(C.Stella())
        kids[0]["children"][0]["children"] = [c for c in kids[0]["children"][0]["children"] if c["name"] != "LegR"]
        with self.assertRaises(C.CheckError) as e:
            C.check_joints("Broken", kids)
        self.assertIn("LegR", str(e.exception))

    def test_the_committed_data_is_what_the_generator_makes(self):
        self.assertEqual(C.main(["--check"]), 0)


if __name__ == "__main__":
    unittest.main()
