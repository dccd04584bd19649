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
        for clip, says in cases:
            with self.subTest(says=says):
                self.fails(clip, says)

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
