#!/usr/bin/env python3
"""Writes the runners: the character templates (lit primitives on jointed pivots), the chaser,
the hoverboards with their meshes, every animation clip, and the gallery scene that shows them.
The JSON and OBJ it writes are the data the game loads; run it again after changing anything
here (python3 tools/chargen/chargen.py from the repo; --check only compares the files with what
it would write). It checks what it makes and stops with a message naming the clip, joint or
character when something is wrong.

Axes as in the city: x across, y up, z along the track; a character looks toward +z, so the
run camera sees its back. A character's origin is between its soles.

A clip is a list of (seconds, pose) in real time at the speed the game plays that kind; the
generator stretches it by that speed, runs a smooth spline through the poses and writes keys.
Clips turn pivots only (and move the hips): lanes and height are the runner's own code.
"""
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TPL = os.path.join(ROOT, "assets", "templates", "chars")
ANIM = os.path.join(ROOT, "assets", "anim", "hero")
MESHES = os.path.join(ROOT, "assets", "meshes", "boards")
MATERIALS = os.path.join(ROOT, "assets", "materials")
SCENES = os.path.join(ROOT, "assets", "scenes")

# The feel of a run, for lanes 5 apart at the start speed: a lane change in 0.2 s, a jump 5 up
# that clears a low barrier and is down again in 0.6 s, a bounce back as quick as a move. The
# runner's declared defaults stay as they are; these are the values in use.
HERO_FEEL = {"numSpeedAct": 3, "speedMoveLeftRight": 8.5, "speedMoveBack": 8, "speedJumpNormal": 9,
             "speedJumpPower": 10, "timeFallNormal": 0.12, "timeFallPower": 0.25, "speedJumpRocket": 4,
             "speedJumpJumper": 6, "speedJumpCable": 4, "speedJumpBonus": 6,
             # The balloon: a short lift, 24 up in 2 s, the drop when its countdown ends (timeFlying
             # holds it up there where no countdown shows).
             "balloonHeight": 24, "speedBalloonFly": 4, "timeFlying": 2}

# The hero behaviour's component block goes into the character templates once the game has it.
HERO_COMPONENT = True

# Playback speeds the runner gives each kind with its declared speeds (base speed 3, run loops
# capped at 1.75): a clip that should last s seconds is s * speed long.
NUM_SPEED_ANI = 3.0
MAX_SPEED_ANI = 1.75
SPEED_RUN = min(NUM_SPEED_ANI, MAX_SPEED_ANI)
SPEED_JUMP = 1.75 * NUM_SPEED_ANI
SPEED_JUMP_POWER = 2.0 * NUM_SPEED_ANI
SPEED_SIDE = 0.75 * NUM_SPEED_ANI
SPEED_ONE = NUM_SPEED_ANI
SPEED_MENU = 1.0
SPEED_CHASER = 0.75  # the chaser's own base speed

# Every pivot a clip may turn, with its path under the character's root. All characters have
# all of them; item models hang from these names too (the board from BoneSkis).
JOINTS = [
    ("Body", "Hips/Body"),
    ("Spine", "Hips/Body/Spine"),
    ("Neck", "Hips/Body/Spine/Neck"),
    ("Head", "Hips/Body/Spine/Neck/Head"),
    ("ArmL", "Hips/Body/Spine/ArmL"),
    ("ForeArmL", "Hips/Body/Spine/ArmL/ForeArmL"),
    ("HandL", "Hips/Body/Spine/ArmL/ForeArmL/HandL"),
    ("ArmR", "Hips/Body/Spine/ArmR"),
    ("ForeArmR", "Hips/Body/Spine/ArmR/ForeArmR"),
    ("HandR", "Hips/Body/Spine/ArmR/ForeArmR/HandR"),
    ("LegL", "Hips/Body/LegL"),
    ("ShinL", "Hips/Body/LegL/ShinL"),
    ("FootL", "Hips/Body/LegL/ShinL/FootL"),
    ("LegR", "Hips/Body/LegR"),
    ("ShinR", "Hips/Body/LegR/ShinR"),
    ("FootR", "Hips/Body/LegR/ShinR/FootR"),
    ("BoneSkis", "BoneSkis"),
]
JOINT_PATH = dict(JOINTS)
JOINT_NAMES = [j for j, _ in JOINTS]

# Sane ranges per joint (degrees, x y z); the hips may turn right round in rolls and deaths.
LIMITS = {
    "Body": ((-400, 400), (-200, 200), (-120, 120)),
    "Spine": ((-50, 70), (-60, 60), (-45, 45)),
    "Neck": ((-50, 50), (-70, 70), (-35, 35)),
    "Head": ((-40, 40), (-50, 50), (-30, 30)),
    "ArmL": ((-190, 90), (-90, 90), (-175, 40)),
    "ArmR": ((-190, 90), (-90, 90), (-40, 175)),
    "ForeArmL": ((-150, 5), (-60, 60), (-30, 30)),
    "ForeArmR": ((-150, 5), (-60, 60), (-30, 30)),
    "HandL": ((-60, 60), (-60, 60), (-50, 50)),
    "HandR": ((-60, 60), (-60, 60), (-50, 50)),
    "LegL": ((-130, 70), (-45, 45), (-60, 30)),
    "LegR": ((-130, 70), (-45, 45), (-30, 60)),
    "ShinL": ((-5, 155), (-20, 20), (-20, 20)),
    "ShinR": ((-5, 155), (-20, 20), (-20, 20)),
    "FootL": ((-60, 60), (-30, 30), (-30, 30)),
    "FootR": ((-60, 60), (-30, 30), (-30, 30)),
    "BoneSkis": ((-60, 60), (-90, 90), (-50, 50)),
}
BODY_OFFSET_LIMIT = 2.0  # hips move at most this far from where they rest


def vec(v):
    return [round(float(x), 4) for x in v]


# ---------------------------------------------------------------- bodies

def mr(kind, size, colour, center=(0, 0, 0), segments=None, emission=None):
    m = {"type": "MeshRenderer", "mesh": kind, "size": vec(size), "color": colour}
    if kind == "capsule":
        # One mesh per height/width ratio: keep the ratios few so bodies share their meshes.
        r = max(1.0, round(size[1] / size[0] * 2) / 2)
        m["size"] = vec((size[0], size[0] * r, size[2]))
    if any(center):
        m["center"] = vec(center)
    if segments or kind in ("sphere", "capsule", "cylinder", "cone"):
        # Limbs are a few pixels wide on a phone: six sides read as round there.
        m["segments"] = segments or (6 if kind in ("capsule", "cylinder") else 8)
    if emission:
        m["emission"] = emission
    return m


def node(name, pos=(0, 0, 0), comps=None, children=None, rot=None, **extra):
    o = {"name": name}
    if any(pos):
        o["position"] = vec(pos)
    if rot and any(rot):
        o["rotation"] = vec(rot)
    o.update(extra)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


class Look:
    """What makes a body: proportions and colours, and its accessories by name."""

    def __init__(self, **kw):
        self.scale = 1.0
        self.head = 0.74
        self.thigh, self.shin, self.ankle = 0.72, 0.66, 0.18
        self.leg_w = 0.30
        self.torso, self.chest_w, self.waist_w, self.depth = 0.92, 0.90, 0.72, 0.46
        self.upper, self.fore, self.arm_w, self.hand = 0.60, 0.54, 0.22, 0.24
        self.neck = 0.12
        self.skin = "#f1c27d"
        self.top, self.sleeve, self.fore_col = "#e63946", None, None
        self.pants, self.shin_col = "#2f4a80", None
        self.shoe, self.sole = "#f4f4f4", "#e63946"
        self.hair = "#5a3a22"
        self.pack = "#2a9d8f"
        self.eyes = "#1b1b1f"
        self.brow = None          # the hair colour unless told
        self.lips = "#8a2432"
        self.trim = "#f4f4f4"     # cuffs and the shoes' toe caps
        self.toe = None           # the toe caps' own colour, if not the trim's
        self.logo = None          # a round badge on the chest, in this colour
        self.hem = None           # a turned-up hem at the ankle, in this colour
        self.seam = None          # the trousers' side stripes
        self.ears = True          # false where a headdress hides them
        self.face_eyes = True     # false behind dark glasses
        self.brow_tilt = 6        # degrees the brows' inner ends rise: eager; below 0 a scowl
        self.grin = True          # the open smile; else a frown
        self.blush = None         # rosy cheeks, in this colour
        self.extras = ()
        self.__dict__.update(kw)
        self.sleeve = self.sleeve or self.top
        self.fore_col = self.fore_col or self.skin
        self.shin_col = self.shin_col or self.pants
        self.brow = self.brow or self.hair

    def hand_items(self, side):
        return []

    @property
    def hip(self):
        return self.ankle + self.shin + self.thigh

    @property
    def height(self):
        return self.hip + 0.12 + self.torso + self.neck + self.head * 1.05

def face(L):
    """Eyes (whites and pupils), brows, nose, a grin and ears on a head of L's proportions. The
    head is an ellipsoid about (0, h/2, 0); each part sits on its surface so it turns with it.
    Small parts use few segments: at run distance they are a few pixels, behind the head."""
    h = L.head
    rx, ry, rz = h / 2, h * 1.05 / 2, h * 0.96 / 2

    def on(x, y, sink=0.0):
        # The depth of the head's front surface at (x, y), less `sink`.
        u = 1 - (x / rx) ** 2 - ((y - ry) / ry) ** 2
        return rz * math.sqrt(max(u, 0.0)) - sink

    ex, ey = h * 0.19, h * 0.5
    kids = []
    if L.face_eyes:
        for side, s in (("L", -1), ("R", 1)):
            white = mr("sphere", (h * 0.19, h * 0.24, 0.09), "#fbfbf7", segments=6)
            # Pupils look a little inward and down: a friendly, focused look, not a stare.
            pupil = node("Pupil", (-s * h * 0.016, -h * 0.018, 0.034),
                         [mr("sphere", (h * 0.13, h * 0.165, 0.045), L.eyes, segments=6)])
            kids.append(node("Eye" + side, (s * ex, ey, on(s * ex, ey, 0.03)), [white], [pupil]))
    by = h * 0.67
    for side, s in (("L", -1), ("R", 1)):
        kids.append(node("Brow" + side, (s * ex, by, on(s * ex, by, 0.02)),
                         [mr("box", (h * 0.23, h * 0.065, 0.05), L.brow)], rot=(-16, 0, -s * L.brow_tilt)))
    ny = h * 0.38
    kids.append(node("Nose", (0, ny, on(0, ny, 0.015)), [mr("sphere", (h * 0.11, h * 0.09, 0.08), L.skin, segments=4)]))
    # The grin: a cone with its point down, flattened onto the face, reads as an open smile.
    my = h * 0.26
    kids.append(node("Mouth", (0, my, on(0, my, 0.02)), [mr("cone", (h * 0.38, h * 0.12, 0.05), L.lips, segments=6)],
                     rot=(180 if L.grin else 0, 0, 0)))
    if L.blush:
        cy = h * 0.33
        for side, s in (("L", -1), ("R", 1)):
            kids.append(node("Cheek" + side, (s * h * 0.27, cy, on(s * h * 0.27, cy, 0.03)),
                             [mr("sphere", (h * 0.14, h * 0.08, 0.05), L.blush, segments=4)]))
    if L.ears:
        for side, s in (("L", -1), ("R", 1)):
            kids.append(node("Ear" + side, (s * rx * 0.97, h * 0.47, -h * 0.02),
                             [mr("sphere", (0.09, h * 0.27, h * 0.19), L.skin, segments=4)], rot=(0, 0, s * 8)))
    return kids


def build_body(look):
    """The pivot hierarchy with its shapes. Returns the root's children and the skeleton the
    checks walk: joint -> (parent joint, offset in the parent's frame)."""
    L = look
    skel = {}
    shoulder_x = L.chest_w / 2 + L.arm_w * 0.35
    leg_x = L.waist_w / 2 - L.leg_w / 2 - 0.01

    def foot(side):
        s = -1 if side == "L" else 1
        kids = [node("Sole", (0, -L.ankle + 0.035, 0.08), [mr("box", (L.leg_w + 0.04, 0.07, 0.54), L.sole)]),
                # A toe cap in the trim colour: the shoe reads as a sneaker, not a block.
                node("Toe", (0, -L.ankle + 0.1, 0.27), [mr("box", (L.leg_w + 0.03, 0.1, 0.14), L.toe or L.trim)])]
        if L.hem:
            kids.append(node("Hem", (0, 0.02, 0), [mr("cylinder", (L.leg_w * 0.98, 0.09, L.leg_w * 0.98), L.hem,
                                                      segments=6)]))
        return node("Foot" + side, (0, -L.shin, 0),
                    [mr("box", (L.leg_w + 0.02, L.ankle + 0.02, 0.48), L.shoe, center=(0, -L.ankle / 2 + 0.02, 0.07))],
                    kids)

    def leg(side):
        s = -1 if side == "L" else 1
        shin = node("Shin" + side, (0, -L.thigh, 0),
                    [mr("capsule", (L.leg_w * 0.9, L.shin + 0.12, L.leg_w * 0.9), L.shin_col, center=(0, -L.shin / 2, 0))],
                    [foot(side)])
        leg_kids = [shin]
        if L.seam:
            # The side stripe down the outside of the thigh: seen from behind as the legs swing.
            leg_kids.append(node("Seam", (s * L.leg_w * 0.47, -L.thigh / 2, 0),
                                 [mr("box", (0.03, L.thigh * 0.9, 0.07), L.seam)]))
        return node("Leg" + side, (s * leg_x, 0, 0),
                    [mr("capsule", (L.leg_w, L.thigh + 0.16, L.leg_w), L.pants, center=(0, -L.thigh / 2, 0))], leg_kids)

    def arm(side):
        s = -1 if side == "L" else 1
        h = L.hand
        # A mitten: the fist a little flat across the palm, and a thumb on its front edge that
        # turns in toward the body (seen round the hand from behind too).
        thumb = node("Thumb", (-s * h * 0.22, -h * 0.22, h * 0.36),
                     [mr("sphere", (h * 0.36, h * 0.62, h * 0.36), L.skin, center=(0, -h * 0.2, 0), segments=4)],
                     rot=(-38, 0, -s * 24))
        hand = node("Hand" + side, (0, -L.fore, 0),
                    [mr("sphere", (h * 0.86, h * 1.12, h), L.skin, center=(0, -h * 0.42, 0), segments=6)],
                    [thumb] + L.hand_items(side))
        fore_kids = [hand]
        if L.fore_col != L.skin:
            # A cuff at the wrist where the sleeve runs down to it.
            fore_kids.append(node("Cuff", (0, -L.fore + 0.06, 0), [mr("cylinder", (L.arm_w * 0.98, 0.08, L.arm_w * 0.98),
                                                                      L.trim, segments=6)]))
        fore = node("ForeArm" + side, (0, -L.upper, 0),
                    [mr("capsule", (L.arm_w * 0.9, L.fore + 0.1, L.arm_w * 0.9), L.fore_col, center=(0, -L.fore / 2, 0))],
                    fore_kids)
        arm_kids = [fore]
        if L.fore_col == L.skin and L.sleeve != L.skin:
            # Short sleeves end in a band of the trim colour above the elbow.
            arm_kids.append(node("Cuff", (0, -L.upper * 0.62, 0), [mr("cylinder", (L.arm_w * 1.08, 0.08, L.arm_w * 1.08),
                                                                      L.trim, segments=6)]))
        return node("Arm" + side, (s * shoulder_x, L.torso - 0.12, 0),
                    [mr("capsule", (L.arm_w, L.upper + 0.14, L.arm_w), L.sleeve, center=(0, -L.upper / 2, 0))], arm_kids)

    head_kids = face(L) + list(L.head_items())
    head = node("Head", (0, L.neck, 0),
                [mr("sphere", (L.head, L.head * 1.05, L.head * 0.96), L.skin, center=(0, L.head * 0.5, 0), segments=10)],
                head_kids)
    neck = node("Neck", (0, L.torso, 0), [mr("cylinder", (0.22, L.neck + 0.12, 0.22), L.skin, center=(0, 0.02, 0), segments=6)],
                [head])
    spine_kids = [neck, arm("L"), arm("R")] + list(L.torso_items())
    if L.logo:
        # A round badge on the chest, the thing a player remembers the outfit by.
        spine_kids.append(node("Logo", (L.chest_w * 0.25, L.torso * 0.66, L.depth / 2 + 0.015),
                               [mr("cylinder", (0.22, 0.03, 0.22), L.logo, segments=8)], rot=(90, 0, 0)))
    spine = node("Spine", (0, 0.12, 0),
                 [mr("box", (L.chest_w, L.torso, L.depth), L.top, center=(0, L.torso / 2, 0))], spine_kids)
    # Hips stays where it is; Body under it is what clips turn and move, about the hip point.
    body = node("Body", (0, 0, 0),
                [mr("box", (L.waist_w, 0.34, L.depth * 0.92), L.pants, center=(0, 0.04, 0))],
                [spine, leg("L"), leg("R")] + list(L.hip_items()))
    hips = node("Hips", (0, L.hip, 0), children=[body])
    # Skeleton for the checks (offsets as in the nodes above).
    skel["Body"] = (None, (0, L.hip, 0))
    skel["Spine"] = ("Body", (0, 0.12, 0))
    skel["Neck"] = ("Spine", (0, L.torso, 0))
    skel["Head"] = ("Neck", (0, L.neck, 0))
    for side, s in (("L", -1), ("R", 1)):
        skel["Arm" + side] = ("Spine", (s * shoulder_x, L.torso - 0.12, 0))
        skel["ForeArm" + side] = ("Arm" + side, (0, -L.upper, 0))
        skel["Hand" + side] = ("ForeArm" + side, (0, -L.fore, 0))
        skel["Leg" + side] = ("Body", (s * leg_x, 0, 0))
        skel["Shin" + side] = ("Leg" + side, (0, -L.thigh, 0))
        skel["Foot" + side] = ("Shin" + side, (0, -L.shin, 0))
    skel["BoneSkis"] = (None, (0, 0, 0))
    probes = {  # points the checks follow: soles (heel, toe), head top, hands
        "soleL_heel": ("FootL", (0, -L.ankle, -0.17)), "soleL_toe": ("FootL", (0, -L.ankle, 0.33)),
        "soleR_heel": ("FootR", (0, -L.ankle, -0.17)), "soleR_toe": ("FootR", (0, -L.ankle, 0.33)),
        "headTop": ("Head", (0, L.head * 1.05, 0)), "handL": ("HandL", (0, -L.hand, 0)), "handR": ("HandR", (0, -L.hand, 0)),
        "hips": ("Body", (0, 0, 0)), "neck": ("Neck", (0, 0, 0)),
    }
    return [hips, node("BoneSkis")], skel, probes


class Max(Look):
    """001: green cap on backwards, red hoodie, jeans, teal backpack."""

    def __init__(self):
        super().__init__(top="#e63946", pants="#2f5fa8", shin_col="#2f5fa8", shoe="#f4f4f4", sole="#e63946",
                         hair="#6b4226", pack="#1fa39a", skin="#f1c27d", logo="#f4d35e", hem="#8fb3e8")

    def head_items(self):
        h = self.head
        return [
            node("Cap", (0, h * 0.72, 0), [mr("sphere", (h * 1.06, h * 0.62, h * 1.04), "#2fbf4f", segments=10)]),
            node("Peak", (0, h * 0.78, -h * 0.55), [mr("box", (h * 0.62, 0.07, h * 0.5), "#f4f4f4")], rot=(-8, 0, 0)),
            # Under the cap only its edge shows: fewer segments.
            node("Hair", (0, h * 0.45, -h * 0.2), [mr("sphere", (h * 1.02, h * 0.5, h * 0.8), self.hair, segments=8)]),
        ]

    def torso_items(self):
        t, d = self.torso, self.depth
        return [
            node("Backpack", (0, t * 0.5, -d / 2 - 0.16), [mr("box", (self.chest_w * 0.72, t * 0.7, 0.32), self.pack)]),
            node("Pocket", (0, t * 0.32, -d / 2 - 0.34), [mr("box", (self.chest_w * 0.5, t * 0.26, 0.06), "#f4d35e")]),
            node("Hood", (0, t - 0.02, -d * 0.3), [mr("box", (self.chest_w * 0.7, 0.16, d * 0.5), "#b81f2c")]),
            # The hoodie's front: a pouch pocket and its two drawstrings.
            node("Pouch", (0, t * 0.2, d / 2 + 0.01), [mr("box", (self.chest_w * 0.62, t * 0.26, 0.04), "#c42834")]),
            node("StringL", (-0.07, t * 0.8, d / 2 + 0.02), [mr("box", (0.035, t * 0.28, 0.02), "#f4f4f4")]),
            node("StringR", (0.07, t * 0.8, d / 2 + 0.02), [mr("box", (0.035, t * 0.28, 0.02), "#f4f4f4")]),
        ]

    def hip_items(self):
        return []


class Stella(Look):
    """002: long ponytail, purple top, pink leggings, yellow mini backpack, slim build."""

    def __init__(self):
        super().__init__(head=0.72, thigh=0.70, shin=0.66, torso=0.86, chest_w=0.78, waist_w=0.64, depth=0.40,
                         leg_w=0.26, arm_w=0.19, upper=0.58, fore=0.52, hand=0.21,
                         top="#7b2cbf", sleeve="#7b2cbf", pants="#ff5d9e", shin_col="#ff5d9e", shoe="#2ec4b6",
                         sole="#f4f4f4", hair="#2b1a12", pack="#ffd60a", skin="#c68642", trim="#ffd60a",
                         seam="#f4f4f4", lips="#9b2948", blush="#d9707a")

    def head_items(self):
        h = self.head
        return [
            node("Hair", (0, h * 0.62, -h * 0.03), [mr("sphere", (h * 1.08, h * 0.84, h * 1.04), self.hair, segments=10)]),
            node("Band", (0, h * 0.86, 0), [mr("box", (h * 1.0, 0.08, h * 0.9), "#ff5d9e")]),
            node("Ponytail", (0, h * 0.7, -h * 0.55), [mr("capsule", (0.26, 0.9, 0.26), self.hair, center=(0, -0.3, 0))],
                 rot=(32, 0, 0)),
        ]

    def torso_items(self):
        t, d = self.torso, self.depth
        return [
            node("Backpack", (0, t * 0.55, -d / 2 - 0.13), [mr("box", (self.chest_w * 0.56, t * 0.5, 0.26), self.pack)]),
            node("Belly", (0, 0.06, 0), [mr("box", (self.waist_w * 0.98, 0.14, d * 0.94), self.skin)]),
        ]

    def hip_items(self):
        return [node("Skirt", (0, 0.04, 0), [mr("cone", (self.waist_w + 0.22, 0.34, self.depth + 0.22), "#3a0ca3",
                                                  segments=10)])]


class Akio(Look):
    """003: white jacket with a black belt, red headband with tails, spiky hair, orange pack."""

    def __init__(self):
        super().__init__(head=0.74, thigh=0.66, shin=0.62, torso=0.9, chest_w=0.96, waist_w=0.76, depth=0.48,
                         leg_w=0.31, arm_w=0.24, upper=0.56, fore=0.52, top="#f4f4f4", sleeve="#f4f4f4",
                         pants="#1d3557", shin_col="#1d3557", shoe="#d62828", sole="#1b1b1f", hair="#141414",
                         pack="#fb8500", skin="#f3d2b3", trim="#d62828", logo="#d62828", seam="#d62828")

    def head_items(self):
        h = self.head
        return [
            node("Hair", (0, h * 0.72, -h * 0.04), [mr("sphere", (h * 1.04, h * 0.62, h * 1.0), self.hair, segments=10)]),
            node("Spikes", (0, h * 1.02, -h * 0.12), [mr("cone", (h * 0.7, h * 0.42, h * 0.7), self.hair, segments=6)],
                 rot=(-20, 0, 0)),
            node("Headband", (0, h * 0.66, 0), [mr("cylinder", (h * 1.06, 0.12, h * 1.0), "#d62828", segments=10)]),
            node("BandTails", (0, h * 0.62, -h * 0.56), [mr("box", (0.26, 0.08, 0.42), "#d62828", center=(0, 0, -0.16))],
                 rot=(-25, 0, 0)),
        ]

    def torso_items(self):
        t, d = self.torso, self.depth
        return [
            node("Backpack", (0, t * 0.5, -d / 2 - 0.17), [mr("cylinder", (0.5, t * 0.66, 0.34), self.pack, segments=10)]),
            node("Collar", (0, t * 0.62, d / 2 + 0.005), [mr("box", (0.26, t * 0.7, 0.03), "#1d3557")], rot=(0, 0, 0)),
        ]

    def hip_items(self):
        return [node("Belt", (0, 0.18, 0), [mr("box", (self.waist_w + 0.04, 0.12, self.depth * 0.98), "#1b1b1f")])]


class Tadita(Look):
    """004: two long black braids, a headband with a feather, turquoise top, shorts, red woven pack."""

    def __init__(self):
        super().__init__(head=0.72, thigh=0.72, shin=0.68, torso=0.88, chest_w=0.8, waist_w=0.66, depth=0.42,
                         leg_w=0.27, arm_w=0.2, upper=0.6, fore=0.54, hand=0.21,
                         top="#14a3a0", sleeve="#14a3a0", fore_col=None, pants="#9c6b3f", shin_col="#b5764b",
                         shoe="#7a4a2a", sole="#e9d8a6", hair="#16110d", pack="#c1121f", skin="#b5764b",
                         trim="#ffd166", logo="#ffd166", lips="#7d2a2a")

    def head_items(self):
        h = self.head
        return [
            node("Hair", (0, h * 0.64, -h * 0.08), [mr("sphere", (h * 1.07, h * 0.94, h * 1.02), self.hair, segments=10)]),
            node("Headband", (0, h * 0.74, 0), [mr("cylinder", (h * 1.08, 0.1, h * 1.02), "#ffd166", segments=10)]),
            node("Feather", (h * 0.12, h * 1.0, -h * 0.5), [mr("box", (0.08, 0.46, 0.16), "#f4f4f4", center=(0, 0.2, 0))],
                 rot=(-20, 0, -12)),
            node("FeatherTip", (h * 0.12, h * 1.0, -h * 0.5), [mr("box", (0.09, 0.14, 0.17), "#c1121f", center=(0, 0.4, 0))],
                 rot=(-20, 0, -12)),
            node("BraidL", (-h * 0.36, h * 0.42, -h * 0.3), [mr("capsule", (0.16, 0.8, 0.16), self.hair, center=(0, -0.34, 0))],
                 rot=(14, 0, 6)),
            node("BraidR", (h * 0.36, h * 0.42, -h * 0.3), [mr("capsule", (0.16, 0.8, 0.16), self.hair, center=(0, -0.34, 0))],
                 rot=(14, 0, -6)),
        ]

    def torso_items(self):
        t, d = self.torso, self.depth
        return [
            node("Backpack", (0, t * 0.52, -d / 2 - 0.15), [mr("box", (self.chest_w * 0.64, t * 0.6, 0.28), self.pack)]),
            node("PackBand", (0, t * 0.52, -d / 2 - 0.3), [mr("box", (self.chest_w * 0.66, 0.12, 0.04), "#ffd166")]),
        ]

    def hip_items(self):
        return []


class Runubis(Look):
    """005: a striped gold and blue headdress, a broad gold collar, a white wrap skirt, gold arm bands, sandals."""

    def __init__(self):
        super().__init__(head=0.74, thigh=0.72, shin=0.68, torso=0.9, chest_w=0.92, waist_w=0.72, depth=0.44,
                         top="#6b3e26", sleeve="#6b3e26", fore_col="#6b3e26", pants="#f4efe1", shin_col="#6b3e26",
                         shoe="#c8932e", sole="#7a4a2a", hair="#101010", pack="#1d4fa3", skin="#6b3e26",
                         eyes="#101010", trim="#e0b43a", ears=False, lips="#5a1f1a")

    def head_items(self):
        h = self.head
        return [
            node("Nemes", (0, h * 0.72, -h * 0.06), [mr("box", (h * 1.14, h * 0.62, h * 1.06), "#e0b43a")]),
            node("NemesStripe", (0, h * 0.72, -h * 0.06), [mr("box", (h * 1.17, h * 0.16, h * 1.09), "#1d4fa3")]),
            node("FlapL", (-h * 0.52, h * 0.2, h * 0.12), [mr("box", (0.14, h * 0.9, h * 0.36), "#e0b43a")], rot=(0, 0, -8)),
            node("FlapR", (h * 0.52, h * 0.2, h * 0.12), [mr("box", (0.14, h * 0.9, h * 0.36), "#e0b43a")], rot=(0, 0, 8)),
            node("Cobra", (0, h * 1.0, h * 0.5), [mr("cone", (0.14, 0.26, 0.14), "#ffd166", segments=6)]),
        ]

    def torso_items(self):
        t, d = self.torso, self.depth
        return [
            node("Collar", (0, t - 0.06, 0), [mr("cylinder", (self.chest_w + 0.16, 0.16, d + 0.22), "#e0b43a",
                                                   segments=10)]),
            node("CollarBand", (0, t - 0.16, 0), [mr("cylinder", (self.chest_w + 0.12, 0.07, d + 0.18), "#1d4fa3",
                                                       segments=10)]),
        ]

    def hip_items(self):
        return [node("Wrap", (0, -0.02, 0), [mr("cone", (self.waist_w + 0.26, 0.5, self.depth + 0.26), "#f4efe1",
                                                 segments=10)]),
                node("Sash", (0, 0.16, 0), [mr("box", (self.waist_w + 0.06, 0.1, self.depth + 0.04), "#e0b43a")])]


class RockStar(Look):
    """006: a red mohawk, dark glasses, a studded black jacket, grey ripped jeans, a guitar slung on the back."""

    def __init__(self):
        super().__init__(head=0.74, thigh=0.72, shin=0.68, torso=0.92, chest_w=0.94, waist_w=0.72, depth=0.46,
                         top="#1b1b1f", sleeve="#1b1b1f", fore_col=None, pants="#6c757d", shin_col="#6c757d",
                         shoe="#e63946", sole="#f4f4f4", hair="#e63946", pack="#1b1b1f", skin="#f1c6a4",
                         trim="#c0c6cc", logo="#e63946", face_eyes=False, brow="#2b1a12", hem="#4d545b")

    def head_items(self):
        h = self.head
        return [
            node("Hair", (0, h * 0.76, -h * 0.1), [mr("sphere", (h * 0.9, h * 0.4, h * 0.86), "#2b1a12", segments=10)]),
            node("Mohawk", (0, h * 1.08, -h * 0.06), [mr("box", (0.14, h * 0.44, h * 0.92), self.hair)], rot=(-10, 0, 0)),
            node("Glasses", (0, h * 0.56, h * 0.47), [mr("box", (h * 0.78, 0.13, 0.06), "#101014")]),
        ]

    def torso_items(self):
        t, d = self.torso, self.depth
        return [
            node("GuitarBody", (0.05, t * 0.36, -d / 2 - 0.14), [mr("cylinder", (0.62, 0.12, 0.5), "#d62828", segments=10)],
                 rot=(90, 0, 20)),
            node("GuitarNeck", (0.05, t * 0.36, -d / 2 - 0.14), [mr("box", (0.1, 0.95, 0.06), "#7a4a2a", center=(0, 0.7, 0))],
                 rot=(0, 0, 20)),
            node("Shirt", (0, t * 0.55, d / 2 + 0.005), [mr("box", (0.3, t * 0.8, 0.03), "#f4f4f4")]),
            node("Studs", (0, t - 0.1, 0), [mr("box", (self.chest_w + 0.04, 0.06, d + 0.04), "#c0c6cc")]),
        ]

    def hip_items(self):
        return [node("Belt", (0, 0.18, 0), [mr("box", (self.waist_w + 0.04, 0.1, self.depth * 0.98), "#c0c6cc")])]


class Guard(Look):
    """The chaser: a station guard in a navy uniform, peaked cap, high-visibility vest, a torch in
    one hand and a whistle on a cord. Taller and heavier than the runners."""

    def __init__(self):
        super().__init__(head=0.76, thigh=0.84, shin=0.78, ankle=0.2, torso=1.06, chest_w=1.08, waist_w=0.92,
                         depth=0.62, leg_w=0.36, arm_w=0.27, upper=0.68, fore=0.6, hand=0.27,
                         top="#22335c", sleeve="#22335c", pants="#1b2746", shin_col="#1b2746", shoe="#111114",
                         sole="#2a2a2e", hair="#3b2f2a", skin="#e0ac69", trim="#dfe6ea", seam="#ffd400",
                         brow_tilt=-16, grin=False, lips="#5a2a22", toe="#2a2a2e")

    def head_items(self):
        h = self.head
        return [
            node("Cap", (0, h * 0.86, 0), [mr("cylinder", (h * 1.12, h * 0.34, h * 1.12), "#1b2746", segments=10)]),
            node("CapBand", (0, h * 0.74, 0), [mr("cylinder", (h * 1.04, 0.1, h * 1.04), "#ffd400", segments=10)]),
            node("Peak", (0, h * 0.7, h * 0.5), [mr("box", (h * 0.7, 0.06, h * 0.42), "#111114")], rot=(12, 0, 0)),
            node("Moustache", (0, h * 0.32, h * 0.45), [mr("box", (h * 0.46, 0.08, 0.08), "#3b2f2a")]),
            node("Whistle", (h * 0.12, h * 0.22, h * 0.5), [mr("box", (0.1, 0.08, 0.16), "#ffd400")]),
        ]

    def torso_items(self):
        t, d, w = self.torso, self.depth, self.chest_w
        return [
            node("Vest", (0, t * 0.52, 0), [mr("box", (w + 0.04, t * 0.5, d + 0.04), "#d7f000")]),
            node("Stripe", (0, t * 0.44, 0), [mr("box", (w + 0.08, 0.1, d + 0.08), "#dfe6ea")]),
            node("Badge", (-w * 0.25, t * 0.82, d / 2 + 0.01), [mr("box", (0.14, 0.16, 0.03), "#ffd400")]),
        ]

    def hip_items(self):
        return [node("Belt", (0, 0.18, 0), [mr("box", (self.waist_w + 0.04, 0.12, self.depth * 0.98), "#111114")])]

    def hand_items(self, side):
        if side != "R":
            return []
        # The torch points along the forearm's length, out of the fist; its lens glows.
        lens = node("Lens", (0, -0.27, 0), [mr("cylinder", (0.2, 0.06, 0.2), "#fff4c2", segments=8, emission="#fff0b0")])
        return [node("Torch", (0, -0.22, 0.06), [mr("cylinder", (0.16, 0.5, 0.16), "#3a3f46", segments=8)], [lens])]


# ---------------------------------------------------------------- poses

def P(**joints):
    """A pose: joint -> (x, y, z) degrees; "hips" -> (x, y, z) offset of the hips."""
    return {k: tuple(v) for k, v in joints.items()}


def merge(*poses):
    out = {}
    for p in poses:
        out.update(p)
    return out


def add(a, b):
    """Pose a with the angles of b added on top (an overlay such as a look to the side)."""
    out = dict(a)
    for k, v in b.items():
        base = out.get(k, (0, 0, 0))
        out[k] = tuple(x + y for x, y in zip(base, v))
    return out


MIRROR = {"L": "R", "R": "L"}


def mirror(p):
    """Left and right swapped: limbs trade places, turns and tilts change sign."""
    out = {}
    for k, (x, y, z) in p.items():
        k2 = k
        if k.endswith("L") or k.endswith("R"):
            k2 = k[:-1] + MIRROR[k[-1]]
        if k == "hips":
            out[k] = (-x, y, z)
        else:
            out[k2] = (x, -y, -z)
    return out


# Rest: arms hang a little out from the body, elbows soft.
REST = P(ArmL=(0, 0, -8), ArmR=(0, 0, 8), ForeArmL=(-10, 0, 0), ForeArmR=(-10, 0, 0))

# Run cycle. Contact: left foot reaches forward, right pushes off behind; arms opposite.
RUN_CONTACT = P(hips=(0, -0.06, 0), Body=(0, 8, 0), Spine=(14, -10, 0), Neck=(-8, 0, 0), Head=(-4, 4, 0),
                LegL=(-42, 0, -2), ShinL=(18, 0, 0), FootL=(-8, 0, 0),
                LegR=(28, 0, 2), ShinR=(62, 0, 0), FootR=(28, 0, 0),
                ArmL=(48, 0, -10), ForeArmL=(-40, 0, 0), HandL=(0, 0, 0),
                ArmR=(-55, 0, 10), ForeArmR=(-85, 0, 0), HandR=(0, 0, 0))
# Passing: the left leg under the body, the right thigh swings high with the knee folded.
RUN_PASS = P(hips=(0, 0.12, 0), Body=(0, 2, 0), Spine=(16, -3, 0), Neck=(-9, 0, 0), Head=(-4, 1, 0),
             LegL=(8, 0, -2), ShinL=(30, 0, 0), FootL=(16, 0, 0),
             LegR=(-62, 0, 2), ShinR=(105, 0, 0), FootR=(10, 0, 0),
             ArmL=(12, 0, -10), ForeArmL=(-60, 0, 0),
             ArmR=(-12, 0, 10), ForeArmR=(-80, 0, 0))


def run_keys(period, contact=RUN_CONTACT, passing=RUN_PASS):
    """One cycle: contact, pass, mirrored contact, mirrored pass, back to contact."""
    q = period / 4
    return [(0, contact), (q, passing), (2 * q, mirror(contact)), (3 * q, mirror(passing)), (period, contact)]


CROUCH = P(hips=(0, -0.45, 0.05), Spine=(28, 0, 0), Neck=(-18, 0, 0), LegL=(-55, 0, -4), ShinL=(95, 0, 0),
           FootL=(-35, 0, 0), LegR=(-55, 0, 4), ShinR=(95, 0, 0), FootR=(-35, 0, 0),
           ArmL=(45, 0, -14), ForeArmL=(-30, 0, 0), ArmR=(45, 0, 14), ForeArmR=(-30, 0, 0))
TAKEOFF = P(hips=(0, 0.08, 0), Spine=(8, 0, 0), Neck=(-6, 0, 0), LegL=(-10, 0, -3), ShinL=(8, 0, 0),
            FootL=(30, 0, 0), LegR=(22, 0, 3), ShinR=(26, 0, 0), FootR=(36, 0, 0),
            ArmL=(-150, 0, -20), ForeArmL=(-20, 0, 0), ArmR=(-150, 0, 20), ForeArmR=(-20, 0, 0))
TUCK = P(hips=(0, 0.45, 0), Spine=(24, 0, 0), Neck=(-14, 0, 0), LegL=(-100, 0, -6), ShinL=(130, 0, 0),
         FootL=(10, 0, 0), LegR=(-96, 0, 6), ShinR=(130, 0, 0), FootR=(10, 0, 0),
         ArmL=(-70, 0, -35), ForeArmL=(-80, 0, 0), ArmR=(-70, 0, 35), ForeArmR=(-80, 0, 0))
OPEN = P(hips=(0, 0.25, 0), Spine=(6, 0, 0), Neck=(-6, 0, 0), LegL=(-40, 0, -8), ShinL=(60, 0, 0),
         FootL=(10, 0, 0), LegR=(-20, 0, 8), ShinR=(70, 0, 0), FootR=(10, 0, 0),
         ArmL=(-40, 0, -70), ForeArmL=(-30, 0, 0), ArmR=(-40, 0, 70), ForeArmR=(-30, 0, 0))
LAND_READY = P(hips=(0, 0.1, 0), Spine=(12, 0, 0), Neck=(-8, 0, 0), LegL=(-36, 0, -5), ShinL=(40, 0, 0),
               FootL=(-6, 0, 0), LegR=(-26, 0, 5), ShinR=(46, 0, 0), FootR=(-6, 0, 0),
               ArmL=(-30, 0, -50), ForeArmL=(-40, 0, 0), ArmR=(-30, 0, 50), ForeArmR=(-40, 0, 0))
SPLIT = P(hips=(0, 0.4, 0), Body=(0, 0, 0), Spine=(10, 0, 0), Neck=(-10, 0, 0), LegL=(-85, 0, -3), ShinL=(10, 0, 0),
          FootL=(10, 0, 0), LegR=(55, 0, 3), ShinR=(50, 0, 0), FootR=(30, 0, 0),
          ArmL=(-120, 0, -50), ForeArmL=(-10, 0, 0), ArmR=(30, 0, 60), ForeArmR=(-20, 0, 0))

# Rolling: a tight ball turning forward once about the hips, close to the ground.
BALL = P(Spine=(62, 0, 0), Neck=(45, 0, 0), Head=(25, 0, 0), LegL=(-118, 0, -4), ShinL=(150, 0, 0),
         FootL=(20, 0, 0), LegR=(-118, 0, 4), ShinR=(150, 0, 0), FootR=(20, 0, 0),
         ArmL=(-70, 0, -20), ForeArmL=(-105, 0, 0), ArmR=(-70, 0, 20), ForeArmR=(-105, 0, 0))

# Riding the board: side-on stance, knees bent, arms out for balance, head toward the track.
SKIS = P(hips=(0, -0.05, 0), Body=(0, 62, 0), Spine=(8, 0, 0), Neck=(0, -36, 0), Head=(-4, -18, 0),
         LegL=(-18, 0, -16), ShinL=(40, 0, 0), FootL=(-18, 0, 6), LegR=(-16, 0, 16), ShinR=(40, 0, 0),
         FootR=(-20, 0, -6), ArmL=(-10, 0, -62), ForeArmL=(-28, 0, 0), ArmR=(-4, 0, 54), ForeArmR=(-36, 0, 0))
SKIS_LOW = add(SKIS, P(hips=(0, -0.18, 0), LegL=(-14, 0, 0), ShinL=(28, 0, 0), FootL=(-14, 0, 0),
                       LegR=(-14, 0, 0), ShinR=(28, 0, 0), FootR=(-14, 0, 0), ArmL=(0, 0, 8), ArmR=(0, 0, -8)))
BOARD_UP = 0.29
HIP_REST = 1.56     # the runners' hip height (within a few hundredths)
BALL_CENTRE = 0.85  # height of a rolling ball's middle  # the hips ride this much higher on the board; the board floats under the soles

# Flight poses.
JETPACK = P(hips=(0, 0.2, 0), Body=(28, 0, 0), Spine=(6, 0, 0), Neck=(-26, 0, 0), Head=(-10, 0, 0),
            LegL=(14, 0, -4), ShinL=(24, 0, 0), FootL=(40, 0, 0), LegR=(20, 0, 4), ShinR=(34, 0, 0), FootR=(40, 0, 0),
            ArmL=(20, 0, -30), ForeArmL=(-30, 0, 0), ArmR=(20, 0, 30), ForeArmR=(-30, 0, 0))
BIKE = P(hips=(0, -0.1, 0), Body=(8, 0, 0), Spine=(20, 0, 0), Neck=(-20, 0, 0), LegL=(-82, 0, -10),
         ShinL=(88, 0, 0), FootL=(-4, 0, 0), LegR=(-82, 0, 10), ShinR=(88, 0, 0), FootR=(-4, 0, 0),
         ArmL=(-62, 0, -12), ForeArmL=(-22, 0, 0), ArmR=(-62, 0, 12), ForeArmR=(-22, 0, 0))
STAR = P(hips=(0, 0.2, 0), Spine=(-6, 0, 0), Neck=(-10, 0, 0), LegL=(-8, 0, -30), ShinL=(20, 0, 0),
         LegR=(-8, 0, 30), ShinR=(20, 0, 0), ArmL=(-10, 0, -140), ForeArmL=(-10, 0, 0), ArmR=(-10, 0, 140),
         ForeArmR=(-10, 0, 0))
FLAIL = P(hips=(0, 0.15, 0), Spine=(-8, 0, 0), Neck=(-14, 0, 0), LegL=(-30, 0, -10), ShinL=(50, 0, 0),
          FootL=(20, 0, 0), LegR=(6, 0, 10), ShinR=(70, 0, 0), FootR=(20, 0, 0),
          ArmL=(-150, 0, -40), ForeArmL=(-30, 0, 0), ArmR=(-110, 0, 60), ForeArmR=(-40, 0, 0))
HANG = P(hips=(0, 0.1, 0), Spine=(-4, 0, 0), Neck=(-12, 0, 0), LegL=(-12, 0, -4), ShinL=(30, 0, 0),
         FootL=(30, 0, 0), LegR=(-4, 0, 4), ShinR=(40, 0, 0), FootR=(30, 0, 0),
         ArmL=(-170, 0, -12), ForeArmL=(-8, 0, 0), ArmR=(-170, 0, 12), ForeArmR=(-8, 0, 0))

# Standing and menu poses.
STAND = merge(REST, P(Spine=(2, 0, 0)))
BREATHE = add(STAND, P(hips=(0, -0.02, 0), Spine=(-2, 0, 0), ArmL=(0, 0, -4), ArmR=(0, 0, 4), Neck=(2, 0, 0)))
READY = P(hips=(0, -0.14, 0), Body=(0, 0, 0), Spine=(10, 0, 0), LegL=(-22, 0, -4), ShinL=(34, 0, 0),
          FootL=(-12, 0, 0), LegR=(6, 0, 4), ShinR=(26, 0, 0), FootR=(-22, 0, 0),
          ArmL=(30, 0, -12), ForeArmL=(-70, 0, 0), ArmR=(-30, 0, 12), ForeArmR=(-70, 0, 0))
# Fists on the hips, elbows out: the upper arm turned so the elbow bends toward the body.
HANDS_HIPS = P(ArmL=(30, 0, -55), ForeArmL=(-110, 60, 0), HandL=(0, 0, 15),
               ArmR=(30, 0, 55), ForeArmR=(-110, -60, 0), HandR=(0, 0, -15))
CHEER = P(hips=(0, 0.1, 0), Spine=(-8, 0, 0), Neck=(-12, 0, 0), ArmL=(-165, 0, -22), ForeArmL=(-20, 0, 0),
          ArmR=(-165, 0, 22), ForeArmR=(-20, 0, 0), LegL=(-6, 0, -6), LegR=(-6, 0, 6), ShinL=(10, 0, 0),
          ShinR=(10, 0, 0))
SLUMP = P(hips=(0, -0.06, 0), Spine=(22, 0, 0), Neck=(28, 0, 0), Head=(18, 0, 0), ArmL=(6, 0, -4),
          ArmR=(6, 0, 4), ForeArmL=(-4, 0, 0), ForeArmR=(-4, 0, 0), LegL=(-4, 0, -2), ShinL=(8, 0, 0))
SIT_DAZED = P(hips=(0, -1.0, 0.1), Body=(-12, 0, 0), Spine=(16, 0, 0), Neck=(10, 0, 10), Head=(6, 0, 12),
              LegL=(-84, -16, -14), ShinL=(30, 0, 0), FootL=(-20, 0, 0), LegR=(-80, 14, 14), ShinR=(44, 0, 0),
              FootR=(-20, 0, 0), ArmL=(30, 0, -30), ForeArmL=(-20, 0, 0), ArmR=(30, 0, 30), ForeArmR=(-20, 0, 0))
SURPRISE = P(hips=(0, 0.12, -0.1), Spine=(-14, 0, 0), Neck=(-10, 0, 0), Head=(-8, 0, 0), LegL=(-20, 0, -10),
             ShinL=(20, 0, 0), LegR=(12, 0, 10), ShinR=(30, 0, 0), FootR=(20, 0, 0),
             ArmL=(-120, 0, -50), ForeArmL=(-60, 0, 0), ArmR=(-120, 0, 50), ForeArmR=(-60, 0, 0))

# Deaths: knocked onto the back, onto the face, spun into the scenery, held by the chaser.
ON_BACK = P(hips=(0, -1.18, -0.6), Body=(-84, 0, 0), Spine=(-6, 0, 0), Neck=(-10, 0, 0), Head=(-8, 16, 0),
            LegL=(-30, 0, -14), ShinL=(36, 0, 0), FootL=(20, 0, 0), LegR=(-6, 0, 12), ShinR=(12, 0, 0),
            FootR=(20, 0, 0), ArmL=(-160, 0, -30), ForeArmL=(-20, 0, 0), ArmR=(-120, 0, 60), ForeArmR=(-10, 0, 0))
ON_FACE = P(hips=(0, -1.16, 0.6), Body=(86, 0, 0), Spine=(4, 0, 0), Neck=(-16, 0, 0), Head=(-8, -20, 0),
            LegL=(6, 0, -10), ShinL=(30, 0, 0), FootL=(40, 0, 0), LegR=(-4, 0, 8), ShinR=(50, 0, 0), FootR=(40, 0, 0),
            ArmL=(-150, 0, -40), ForeArmL=(-30, 0, 0), ArmR=(-160, 0, 30), ForeArmR=(-10, 0, 0))
THROWN = P(hips=(0, -1.14, -0.5), Body=(-10, 0, 84), Spine=(20, 0, 0), Neck=(10, 0, -10), Head=(10, 0, 0),
           LegL=(-60, 0, -10), ShinL=(80, 0, 0), FootL=(10, 0, 0), LegR=(-30, 0, 6), ShinR=(50, 0, 0),
           ArmL=(-75, 0, 0), ForeArmL=(-20, 0, 0), ArmR=(-90, 0, 30), ForeArmR=(-50, 0, 0))
KNEEL = P(hips=(0, -0.78, 0), Body=(0, 0, 0), Spine=(26, 0, 0), Neck=(26, 0, 0), Head=(16, 0, 0),
          LegL=(-92, 0, -6), ShinL=(95, 0, 0), FootL=(-4, 0, 0), LegR=(6, 0, 6), ShinR=(96, 0, 0), FootR=(50, 0, 0),
          ArmL=(8, 0, -10), ForeArmL=(-20, 0, 0), ArmR=(8, 0, 10), ForeArmR=(-20, 0, 0))
HANDS_UP = P(hips=(0, 0.05, 0), Spine=(-6, 0, 0), Neck=(-8, 0, 0), ArmL=(-10, 0, -150), ForeArmL=(-60, 0, 0),
             ArmR=(-10, 0, 150), ForeArmR=(-60, 0, 0))

def ease(keys, u):
    """A value held and eased between (fraction, value) points: smoothstep from one to the next."""
    for (u0, a), (u1, b) in zip(keys, keys[1:]):
        if u0 <= u <= u1:
            x = (u - u0) / (u1 - u0) if u1 > u0 else 1
            return a + (b - a) * x * x * (3 - 2 * x)
    return keys[-1][1]


# The standing idle: two breaths a loop, a look to each side with a pause in the middle, and the
# weight moved from one leg to the other; the soles stay where they stand (the legs lean to take
# the hips' shift, the free knee softens).
IDLE_PERIOD = 4.8


def idle_keys(base, looks=(32, -28), shift=0.075, breaths=3, arms=True, step=0.3, period=IDLE_PERIOD, gesture=None):
    """gesture: (pose, [(fraction, weight)...]): the pose's joints blended in by that weight."""
    leg = HIP_REST - 0.1  # hip joint to sole
    yaw_at = [(0, 0), (0.1, 0), (0.2, looks[0]), (0.4, looks[0]), (0.5, 0), (0.6, 0), (0.7, looks[1]),
              (0.88, looks[1]), (1.0, 0)]
    keys = []
    n = int(round(period / step))
    for i in range(n + 1):
        u = (i % n) / n
        b = math.sin(2 * math.pi * breaths * u)
        w = math.sin(2 * math.pi * u + 0.6)  # > 0: the weight on the right leg
        yaw = ease(yaw_at, u)
        d = shift * w
        tilt = 3.5 * w                      # the free side's hip drops
        gamma = -math.degrees(math.asin(d / leg))  # the legs' lean that keeps the soles in place
        free_l, free_r = max(w, 0), max(-w, 0)
        o = P(hips=(d, -0.012 * abs(w) + 0.008 * b, 0), Body=(0, 0, tilt), Spine=(-2.2 * b, 0.18 * yaw, -5.5 * w),
              Neck=(1.5 * b - 3 * abs(yaw) / 32, 0.55 * yaw, 2.5 * w), Head=(0, 0.45 * yaw, -0.12 * yaw),
              LegL=(-6 * free_l, 0, gamma - tilt), ShinL=(12 * free_l, 0, 0), FootL=(-6 * free_l, 0, -gamma),
              LegR=(-6 * free_r, 0, gamma - tilt), ShinR=(12 * free_r, 0, 0), FootR=(-6 * free_r, 0, -gamma))
        if arms:
            # The arms hang by their own weight as the body tilts, and lift a touch with each breath.
            hang = -(tilt - 5.5 * w) * 0.8
            o = add(o, P(ArmL=(1.5 * w, 0, hang - 2.5 * b), ArmR=(-1.5 * w, 0, hang + 2.5 * b),
                         ForeArmL=(-4 * free_r, 0, 0), ForeArmR=(-4 * free_l, 0, 0)))
        pose = add(base, o)
        if gesture:
            g, at = gesture
            k = ease(at, u)
            pose.update({j: tuple(a + (b - a) * k for a, b in zip(pose.get(j, (0, 0, 0)), v)) for j, v in g.items()})
        keys.append((period * i / n, pose))
    return keys


# With the magnet the right arm holds it out in front.
MAGNET_ARM = P(ArmR=(-78, 0, 8), ForeArmR=(-12, 0, 0), HandR=(0, 0, 0))


def with_magnet(keys):
    return [(t, merge(p, MAGNET_ARM)) for t, p in keys]


def on_board(keys, lift=BOARD_UP):
    """Keys raised onto the board: the hips go up by the board's height."""
    out = []
    for t, p in keys:
        hx, hy, hz = p.get("hips", (0, 0, 0))
        out.append((t, merge(p, {"hips": (hx, hy + lift, hz)})))
    return out


def bob(pose, dy, **turn):
    return add(pose, merge({"hips": (0, dy, 0)}, {k: v for k, v in turn.items()}))


def scale_time(keys, k):
    return [(t * k, p) for t, p in keys]


# ---------------------------------------------------------------- clips

class Clip:
    def __init__(self, name, keys, speed, loop=False, check=None):
        self.name, self.keys, self.speed, self.loop = name, keys, speed, loop
        self.check = check or set()


def ball_middle(pose):
    """Middle of a pose's outline seen from the side, from the hips (y, z), on the first runner."""
    look = CHARACTERS[0][1]()
    _, skel, probes = build_body(look)
    vals = {(j, prop): channel_value(pose, j, prop, (0, 0, 0)) for j, prop in CHANNELS}
    pts = world_points(skel, probes, vals).values()
    ys, zs = [p[1] - look.hip for p in pts], [p[2] for p in pts]
    return (min(ys) + max(ys)) / 2, (min(zs) + max(zs)) / 2


def hero_clips():
    """Every hero clip by field: a clip, or a list for the fields that pick one at random."""
    c = {}
    run = run_keys(0.5)
    c["aniRunNormal"] = Clip("HeroRunNormal", run, SPEED_RUN, True, {"grounded", "opposed"})
    c["aniRunMagnet"] = Clip("HeroRunMagnet", with_magnet(run), SPEED_RUN, True, {"grounded"})
    skis_loop = [(0, SKIS), (0.45, bob(SKIS, -0.08, BoneSkis=(0, 0, 3), Spine=(4, 0, 0))), (0.9, SKIS)]
    skis_loop = [(t, merge(p, {"BoneSkis": p.get("BoneSkis", (0, 0, 0))})) for t, p in skis_loop]
    c["aniRunSkis"] = Clip("HeroRunSkis", on_board(skis_loop), SPEED_RUN, True, {"board"})
    c["aniRunSkisMagnet"] = Clip("HeroRunSkisMagnet", on_board(with_magnet(skis_loop)), SPEED_RUN, True, {"board"})
    jet = [(0, JETPACK), (0.5, bob(JETPACK, 0.08, LegL=(10, 0, 0), LegR=(-8, 0, 0))), (1.0, JETPACK)]
    c["aniRunRocket"] = Clip("HeroRunRocket", jet, SPEED_RUN, True)
    c["aniRunRocketMagnet"] = Clip("HeroRunRocketMagnet", with_magnet(jet), SPEED_RUN, True)
    bike = [(0, BIKE), (0.4, bob(BIKE, 0.05, Spine=(3, 0, 0))), (0.8, BIKE)]
    c["aniRunCable"] = Clip("HeroRunCable", bike, SPEED_RUN, True)
    c["aniRunCableMagnet"] = Clip("HeroRunCableMagnet", with_magnet(bike), SPEED_RUN, True)
    star = [(0, STAR), (0.35, add(STAR, P(ArmL=(0, 0, 30), ArmR=(0, 0, -30), LegL=(-20, 0, 14), LegR=(-20, 0, -14),
                                          ShinL=(40, 0, 0), ShinR=(40, 0, 0)))), (0.7, STAR)]
    c["aniRunJumper"] = Clip("HeroRunJumper", star, SPEED_RUN, True)
    c["aniRunBonus"] = Clip("HeroRunBonus", [(0, RUN_CONTACT), (0.1, CROUCH), (0.22, TAKEOFF), (0.45, CHEER),
                                             (0.7, STAR)], SPEED_ONE)

    # Jumps: crouch, spring, tuck or split at the top, reach for the ground.
    jump_a = [(0, RUN_CONTACT), (0.06, CROUCH), (0.14, TAKEOFF), (0.3, TUCK), (0.48, OPEN), (0.62, LAND_READY)]
    jump_b = [(0, RUN_CONTACT), (0.06, CROUCH), (0.14, TAKEOFF), (0.32, SPLIT), (0.5, OPEN), (0.62, LAND_READY)]
    c["aniJumpNormal"] = [Clip("HeroJumpNormalA", jump_a, SPEED_JUMP, check={"tuck"}),
                          Clip("HeroJumpNormalB", jump_b, SPEED_JUMP)]
    c["aniJumpMagnet"] = [Clip("HeroJumpMagnetA", with_magnet(jump_a), SPEED_JUMP),
                          Clip("HeroJumpMagnetB", with_magnet(jump_b), SPEED_JUMP)]
    # Sneakers: the legs keep running in the air for as long as the big jump lasts.
    air = run_keys(0.42, merge(RUN_CONTACT, P(hips=(0, 0.3, 0), ArmL=(20, 0, -40), ArmR=(-30, 0, 40))),
                   merge(RUN_PASS, P(hips=(0, 0.36, 0), ArmL=(-10, 0, -50), ArmR=(-10, 0, 50))))
    c["aniJumpPower"] = [Clip("HeroJumpPower", air, SPEED_JUMP_POWER, True)]
    c["aniJumpMagnetPower"] = [Clip("HeroJumpMagnetPower", with_magnet(air), SPEED_JUMP_POWER, True)]
    grab = merge(SKIS_LOW, P(hips=(0, 0.35, 0), Spine=(30, 0, 0), ArmR=(-30, 0, 30), ForeArmR=(-50, 0, 0),
                             BoneSkis=(-12, 0, 0)))
    skis_jump = [(0, SKIS), (0.08, SKIS_LOW), (0.2, merge(SKIS, P(hips=(0, 0.3, 0), BoneSkis=(-8, 0, 0)))),
                 (0.36, grab), (0.52, merge(SKIS, P(hips=(0, 0.15, 0)))), (0.62, SKIS)]
    spin = [(0, SKIS), (0.08, SKIS_LOW), (0.24, merge(SKIS, P(hips=(0, 0.3, 0), BoneSkis=(0, 60, 0), Body=(0, 122, 0)))),
            (0.44, merge(SKIS, P(hips=(0, 0.25, 0), BoneSkis=(0, 0, 0), Body=(0, 62, 0)))), (0.62, SKIS)]
    c["aniJumpSkis"] = [Clip("HeroJumpSkisA", on_board(skis_jump), SPEED_JUMP),
                        Clip("HeroJumpSkisB", on_board(spin), SPEED_JUMP)]
    c["aniJumpSkisPower"] = [Clip("HeroJumpSkisPower", on_board(scale_time(spin, 1.0)), SPEED_JUMP)]
    c["aniJumpSkisMagnet"] = [Clip("HeroJumpSkisMagnet", on_board(with_magnet(skis_jump)), SPEED_JUMP)]
    c["aniJumpSkisMagnetPower"] = [Clip("HeroJumpSkisMagnetPower", on_board(with_magnet(spin)), SPEED_JUMP)]

    # Rolls: drop into a ball, turn over once, come up running.
    def roll(overlay=None, up=RUN_CONTACT):
        # The ball turns about its own middle (ahead of and above the hips), which stays low.
        cy, cz = ball_middle(BALL)
        centre_y, centre_z = BALL_CENTRE - HIP_REST, 0.15

        def b(turn):
            a = math.radians(turn)
            hips = (0, centre_y - (cy * math.cos(a) - cz * math.sin(a)), centre_z - (cy * math.sin(a) + cz * math.cos(a)))
            return merge(BALL, {"Body": (turn, 0, 0), "hips": hips})  # tucked, magnet or not
        keys = [(0, RUN_CONTACT), (0.07, merge(CROUCH, overlay or {}))]
        for i, turn in enumerate(range(45, 360, 45)):
            keys.append((0.12 + i * 0.045, b(turn)))
        keys += [(0.5, merge(CROUCH, {"Body": (360, 0, 0)}, overlay or {})), (0.62, merge(up, {"Body": (360, 8, 0)}))]
        return keys
    c["aniDownNormal"] = [Clip("HeroDownNormal", roll(), SPEED_ONE, check={"roll"})]
    c["aniDownMagnet"] = [Clip("HeroDownMagnet", roll(overlay=MAGNET_ARM), SPEED_ONE, check={"roll"})]
    # On the board a roll is a deep squat, hands on the rails, until the bar has passed.
    squat = merge(SKIS, P(hips=(0, -1.05, 0), Body=(20, 62, 0), Spine=(60, 0, 0), Neck=(-35, -30, 0),
                          Head=(-20, 0, 0), LegL=(-125, 0, -16), ShinL=(150, 0, 0), FootL=(-30, 0, 6),
                          LegR=(-125, 0, 16), ShinR=(150, 0, 0), FootR=(-30, 0, -6),
                          ArmL=(-115, 0, -45), ForeArmL=(-30, 0, 0), ArmR=(-115, 0, 45), ForeArmR=(-30, 0, 0)))
    board_duck = [(0, SKIS), (0.1, squat), (0.45, add(squat, P(BoneSkis=(0, 0, 4), hips=(0, 0.03, 0)))),
                  (0.62, SKIS)]
    c["aniDownSkis"] = [Clip("HeroDownSkis", on_board(board_duck), SPEED_ONE, check={"duck"})]
    duck_magnet = [(t, merge(p, MAGNET_ARM) if p is SKIS else p) for t, p in board_duck]  # both hands down low
    c["aniDownSkisMagnet"] = [Clip("HeroDownSkisMagnet", on_board(duck_magnet), SPEED_ONE, check={"duck"})]

    # Sideways: a quick lean and push toward the new lane.
    def side(base, lean, push, extra=None, board=False):
        lean_pose = add(base, merge(P(Body=(0, 0, lean), Spine=(0, 0, lean * 0.5), Neck=(0, 0, -lean * 0.6)), push))
        if board:
            lean_pose = add(lean_pose, P(BoneSkis=(0, 0, lean * 1.1)))
        if extra:
            lean_pose = merge(lean_pose, extra)
        keys = [(0, base), (0.1, lean_pose), (0.22, base)]
        return on_board(keys) if board else keys
    # Leaning right is a negative turn about z (the top goes toward +x).
    push_left = P(LegR=(0, 0, 22), ShinR=(30, 0, 0), LegL=(-20, 0, -10), ArmL=(0, 0, -40), ArmR=(0, 0, 20))
    push_right = mirror(push_left)
    sides = {
        "Normal": (RUN_PASS, False, None), "Magnet": (merge(RUN_PASS, MAGNET_ARM), False, None),
        "Skis": (SKIS, True, None), "SkisMagnet": (merge(SKIS, MAGNET_ARM), True, None),
        "Rocket": (JETPACK, False, None), "RocketMagnet": (merge(JETPACK, MAGNET_ARM), False, None),
    }
    for dir_name, lean, push in (("Left", 16, push_left), ("Right", -16, push_right)):
        for kind, (base, board, extra) in sides.items():
            c["ani%s%s" % (dir_name, kind)] = Clip("Hero%s%s" % (dir_name, kind), side(base, lean, push, extra, board),
                                                 SPEED_SIDE)
        look = P(Neck=(0, -30 if dir_name == "Left" else 30, 0))
        c["ani%sCable" % dir_name] = [Clip("Hero%sCableA" % dir_name, side(BIKE, lean * 1.4, {}), SPEED_SIDE),
                                      Clip("Hero%sCableB" % dir_name, side(BIKE, lean, look), SPEED_SIDE)]
        bm = merge(BIKE, MAGNET_ARM)
        c["ani%sCableMagnet" % dir_name] = [Clip("Hero%sCableMagnetA" % dir_name, side(bm, lean * 1.4, {}), SPEED_SIDE),
                                            Clip("Hero%sCableMagnetB" % dir_name, side(bm, lean, look), SPEED_SIDE)]

    # Wall rides: the board tips up against the train's side, the rider leans out.
    def wall(sign, magnet=False):
        tilt = P(BoneSkis=(0, 0, 34 * sign), Body=(0, 62, 24 * sign), Neck=(0, -30, -14 * sign),
                 ArmL=(-10, 0, -80), ArmR=(-4, 0, 80))
        keys = [(0, SKIS), (0.12, merge(SKIS, tilt)), (0.4, merge(SKIS, tilt)), (0.55, SKIS)]
        if magnet:
            keys = with_magnet(keys)
        return on_board(keys)
    # The wall is on the left: the board's left edge rises (a negative turn about z tips it right).
    c["aniLeftSkisWall"] = Clip("HeroLeftSkisWall", wall(-1), SPEED_ONE, check={"board"})
    c["aniRightSkisWall"] = Clip("HeroRightSkisWall", wall(1), SPEED_ONE, check={"board"})
    c["aniLeftSkisWallMagnet"] = Clip("HeroLeftSkisWallMagnet", wall(-1, True), SPEED_ONE, check={"board"})
    c["aniRightSkisWallMagnet"] = Clip("HeroRightSkisWallMagnet", wall(1, True), SPEED_ONE, check={"board"})

    # Falls: the pose held until the ground comes back.
    fall = [(0, RUN_PASS), (0.15, FLAIL), (0.35, mirror(FLAIL)), (0.5, FLAIL)]
    c["aniFallNormal"] = Clip("HeroFallNormal", fall, SPEED_ONE)
    c["aniFallMagnet"] = Clip("HeroFallMagnet", with_magnet(fall), SPEED_ONE)
    board_fall = [(0, SKIS), (0.15, merge(SKIS, P(hips=(0, 0.1, 0), ArmL=(-40, 0, -90), ArmR=(-40, 0, 90),
                                                 BoneSkis=(10, 0, 0)))), (0.5, SKIS_LOW)]
    c["aniFallSkis"] = Clip("HeroFallSkis", on_board(board_fall), SPEED_ONE, check={"board"})
    c["aniFallSkisMagnet"] = Clip("HeroFallSkisMagnet", on_board(with_magnet(board_fall)), SPEED_ONE, check={"board"})
    c["aniFallRocket"] = Clip("HeroFallRocket", [(0, JETPACK), (0.2, FLAIL), (0.5, LAND_READY)], SPEED_ONE)
    c["aniFallCable"] = Clip("HeroFallCable", [(0, BIKE), (0.2, OPEN), (0.5, LAND_READY)], SPEED_ONE)
    c["aniFallJumper"] = Clip("HeroFallJumper", [(0, STAR), (0.25, OPEN), (0.5, LAND_READY)], SPEED_ONE)

    # Deaths.
    recoil = merge(RUN_PASS, P(hips=(0, 0.05, -0.2), Body=(-20, 0, 0), Neck=(-30, 0, 0), Head=(-20, 0, 0),
                               ArmL=(-100, 0, -60), ArmR=(-90, 0, 60)))
    c["aniDieFront"] = Clip("HeroDieFront", [(0, RUN_CONTACT), (0.08, recoil), (0.45, merge(ON_BACK, P(hips=(0, -0.9, -0.5)))),
                                             (0.6, merge(ON_BACK, P(hips=(0, -1.05, -0.6)))), (0.75, ON_BACK),
                                             (1.1, ON_BACK)], SPEED_ONE, check={"down"})
    trip = merge(RUN_CONTACT, P(Body=(30, 0, 0), ArmL=(-90, 0, -30), ArmR=(-90, 0, 30), Neck=(-30, 0, 0)))
    c["aniDieBack"] = Clip("HeroDieBack", [(0, RUN_CONTACT), (0.12, trip), (0.45, merge(ON_FACE, P(hips=(0, -0.95, 0.5)))),
                                           (0.6, ON_FACE), (1.0, ON_FACE)], SPEED_ONE, check={"down"})
    spun = merge(FLAIL, P(Body=(-20, 100, 20)))
    c["aniDieBackScene"] = Clip("HeroDieBackScene", [(0, RUN_CONTACT), (0.12, recoil), (0.35, spun),
                                                     (0.7, THROWN), (1.2, THROWN)], SPEED_ONE, check={"down"})
    c["aniDieCatch"] = Clip("HeroDieCatch", [(0, RUN_CONTACT), (0.15, SURPRISE), (0.45, HANDS_UP), (0.8, HANDS_UP),
                                             (1.1, KNEEL), (1.4, KNEEL)], SPEED_ONE)

    # Balloon: reach for the strings, hang and swing, let go and land.
    c["aniMoveUp"] = Clip("HeroMoveUp", [(0, RUN_PASS), (0.2, TAKEOFF), (0.45, HANG), (0.6, HANG)], SPEED_ONE)
    c["aniDriver"] = Clip("HeroDriver", [(0, HANG), (0.8, add(HANG, P(LegL=(-20, 0, 0), LegR=(-20, 0, 0), Body=(6, 0, 0)))),
                                         (1.6, HANG)], SPEED_RUN, True)
    c["aniMoveDown"] = Clip("HeroMoveDown", [(0, HANG), (0.2, LAND_READY), (0.38, CROUCH), (0.6, RUN_CONTACT)], SPEED_ONE)

    # Menu and looks.
    c["aniIdleMenu"] = Clip("HeroIdleMenu", idle_keys(STAND), SPEED_MENU, True, {"grounded", "idle"})
    # The main menu's pose: hands on the hips, the same breathing, looks and shift of weight.
    hip_stand = merge(STAND, HANDS_HIPS)
    c["aniActionMenu"] = Clip("HeroActionMenu", idle_keys(hip_stand, looks=(-34, 30), arms=False, period=5.4),
                              SPEED_MENU, True, {"grounded", "idle"})
    look_back = add(SURPRISE, P(Body=(0, -20, 0), Neck=(0, -40, 0), Head=(0, -20, 0)))
    c["aniOhNoMenu"] = Clip("HeroOhNoMenu", [(0, STAND), (0.2, SURPRISE), (0.55, look_back), (0.85, look_back),
                                             (1.05, READY), (1.25, RUN_CONTACT)], SPEED_MENU)
    # After a side hit: a stagger away from the wall, arms thrown out, then a look back over the
    # shoulder for the chaser while the legs find the rhythm again.
    for name, turn in (("Left", -1), ("Right", 1)):
        glance = P(Neck=(0, 45 * turn, 0), Head=(0, 20 * turn, 0), Spine=(0, 18 * turn, 0))
        stagger = add(RUN_PASS, P(hips=(0, -0.12, 0), Body=(0, 0, 14 * turn), Spine=(10, 0, -8 * turn),
                                  Neck=(0, 0, 10 * turn), ArmL=(-40, 0, -40), ArmR=(-40, 0, 40),
                                  LegL=(0, 0, 10 * turn), LegR=(0, 0, 10 * turn)))
        keys = [(0, RUN_CONTACT), (0.1, stagger), (0.22, add(mirror(RUN_CONTACT), glance)),
                (0.36, add(mirror(RUN_PASS), glance)), (0.5, RUN_CONTACT)]
        c["aniSide%s" % name] = Clip("HeroSide%s" % name, keys, SPEED_ONE, check={"grounded"})
    c["aniCallSkis"] = Clip("HeroCallSkis", [(0, RUN_CONTACT), (0.08, CROUCH), (0.2, merge(TUCK, P(hips=(0, 0.6, 0)))),
                                             (0.32, SKIS_LOW), (0.42, SKIS)], SPEED_ONE)
    # The last key of the call-up stands on the board.
    c["aniCallSkis"].keys[-1] = (0.42, merge(SKIS, {"hips": (0, SKIS["hips"][1] + BOARD_UP, 0)}))
    return c


def pose_clips():
    """Looping poses of the results and high-score pages' idle models."""
    return {
        "modelIdelWin": Clip("HeroIdleWin", [(0, CHEER), (0.35, add(CHEER, P(hips=(0, 0.12, 0), ArmL=(0, 0, 20),
                                                                          ArmR=(0, 0, -20)))), (0.7, CHEER)],
                             SPEED_MENU, True),
        "modelIdelLose": Clip("HeroIdleLose", [(0, SLUMP), (1.0, add(SLUMP, P(Neck=(4, 10, 0), FootR=(-20, 0, 0),
                                                                           LegR=(-12, 0, 0)))), (2.0, SLUMP)],
                              SPEED_MENU, True, {"grounded"}),
        "modelIdelStun": Clip("HeroIdleStun", [(0, SIT_DAZED), (0.8, add(SIT_DAZED, P(Neck=(0, 0, -20), Head=(0, 0, -24),
                                                                                  Spine=(0, 0, -6)))), (1.6, SIT_DAZED)],
                              SPEED_MENU, True),
    }


TORCH_OUT = P(ArmR=(-70, 0, 14), ForeArmR=(-20, 0, 0))


def chaser_clips():
    heavy_contact = merge(RUN_CONTACT, P(Spine=(10, -8, 0), ArmR=(-60, 0, 14), ForeArmR=(-50, 0, 0)))
    heavy_pass = merge(RUN_PASS, P(Spine=(12, -2, 0), ArmR=(-8, 0, 14), ForeArmR=(-60, 0, 0)))
    run = run_keys(0.56, heavy_contact, heavy_pass)
    # The torch arm keeps pointing ahead; only the free arm swings.
    run = [(t, merge(p, {"ArmR": (p["ArmR"][0] * 0.4 - 50, 0, 14)})) for t, p in run]
    grab = P(hips=(0, -0.1, 0.2), Spine=(30, 0, 0), Neck=(-24, 0, 0), ArmL=(-95, 0, -10), ForeArmL=(-20, 0, 0),
             ArmR=(-95, 0, 10), ForeArmR=(-20, 0, 0), LegL=(-40, 0, -4), ShinL=(40, 0, 0), LegR=(20, 0, 4),
             ShinR=(40, 0, 0))
    clutch = merge(grab, P(ForeArmL=(-80, 0, 0), ForeArmR=(-80, 0, 0), ArmL=(-60, 0, -6), ArmR=(-60, 0, 6)))
    look = merge(STAND, TORCH_OUT)
    whistle = merge(STAND, P(ArmL=(-60, 60, -10), ForeArmL=(-110, 0, 0), Neck=(-10, 0, 0)))  # fist to the mouth
    dizzy = merge(STAND, P(ArmL=(-140, 0, -30), ForeArmL=(-110, 0, 0), Spine=(6, 0, 0), Neck=(8, 0, 14)))
    return {
        "aniRun": Clip("ChaserRun", run, SPEED_CHASER, True, {"grounded", "opposed"}),
        "aniJump": Clip("ChaserJump", [(0, run[0][1]), (0.08, CROUCH), (0.18, TAKEOFF), (0.36, TUCK), (0.55, OPEN),
                                       (0.7, LAND_READY)], SPEED_CHASER),
        "aniFall": Clip("ChaserFall", [(0, RUN_PASS), (0.2, FLAIL), (0.45, mirror(FLAIL)), (0.6, FLAIL)], SPEED_CHASER),
        "aniStan": Clip("ChaserStun", [(0, run[0][1]), (0.2, merge(STAND, P(Body=(-10, 0, 0)))), (0.5, dizzy),
                                       (0.9, add(dizzy, P(Neck=(0, 0, -28), Body=(0, 0, 6)))), (1.3, dizzy),
                                       (1.7, add(dizzy, P(Neck=(0, 0, -28), Body=(0, 0, 6))))],
                       SPEED_CHASER, check={"grounded"}),
        "aniAttack": Clip("ChaserAttack", [(0, run[0][1]), (0.15, merge(READY, P(ArmL=(-40, 0, -20), ArmR=(-40, 0, 20)))),
                                           (0.4, grab), (0.6, clutch), (1.1, clutch)], SPEED_CHASER),
        # On the menu: torch out, breathing, looking up and down the track, a blast on the whistle.
        "aniIdleStart": Clip("ChaserIdleStart",
                             idle_keys(look, looks=(36, -34), shift=0.06, arms=False, period=5.4,
                                       gesture=(whistle, [(0, 0), (0.5, 0), (0.56, 1), (0.64, 1), (0.7, 0), (1, 0)])),
                             SPEED_MENU, True, {"grounded", "idle"}),
    }


def catmull(p0, p1, p2, p3, u):
    u2, u3 = u * u, u * u * u
    return 0.5 * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 + (-p0 + 3 * p1 - 3 * p2 + p3) * u3)


CHANNELS = [("Body", "position")] + [(j, "rotation") for j in JOINT_NAMES]


def channel_value(pose, joint, prop, rest_pos):
    if prop == "position":
        off = pose.get("hips", (0, 0, 0))
        return tuple(r + o for r, o in zip(rest_pos, off))
    return pose.get(joint, (0, 0, 0))


SUB = 4  # spline samples between two poses


def sample_clip(clip):
    """(clip length, {channel: [(time, values)]}) in clip time: a Catmull-Rom spline through the
    poses (closed for loops), SUB samples between two poses. The hips' position is an offset from
    where the body's Hips pivot holds them, so one clip fits every body."""
    keys = clip.keys
    times = [t * clip.speed for t, _ in keys]
    out = {}
    n = len(keys)
    for joint, prop in CHANNELS:
        vals = [channel_value(p, joint, prop, (0, 0, 0)) for _, p in keys]
        samples = []
        for i in range(n - 1):
            for s in range(SUB):
                u = s / SUB
                if clip.loop:
                    i0 = i - 1 if i > 0 else n - 2
                    i3 = i + 2 if i + 2 < n else 1
                else:
                    i0 = max(i - 1, 0)
                    i3 = min(i + 2, n - 1)
                v = tuple(catmull(vals[i0][k], vals[i][k], vals[i + 1][k], vals[i3][k], u) for k in range(3))
                samples.append((times[i] + (times[i + 1] - times[i]) * u, v))
        samples.append((times[-1], vals[-1]))
        out[(joint, prop)] = samples
    return times[-1], out


def clip_json(clip):
    length, ch = sample_clip(clip)
    curves = []
    for (joint, prop), samples in ch.items():
        keys = []
        for t, v in samples:
            keys.append([round(t, 4)] + [round(x, 3) for x in v])
        if all(k[1:] == keys[0][1:] for k in keys):
            keys = [keys[0], keys[-1]]  # a joint this clip holds still
        curves.append({"path": JOINT_PATH[joint], "property": prop, "keys": keys})
    return {"name": clip.name, "length": round(length, 4), "wrap": "loop" if clip.loop else "once", "curves": curves}


# ---------------------------------------------------------------- forward kinematics (checks)

def quat_euler(deg):
    """The engine's Euler angles (degrees) to a quaternion (w, x, y, z), the same formula."""
    x, y, z = (math.radians(a) * 0.5 for a in deg)
    cx, cy, cz = math.cos(x), math.cos(y), math.cos(z)
    sx, sy, sz = math.sin(x), math.sin(y), math.sin(z)
    # yaw * pitch * roll, as the engine composes them
    return (cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
            cx * cy * sz - sx * sy * cz)


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def qrot(q, v):
    w, x, y, z = q
    p = qmul(qmul(q, (0, v[0], v[1], v[2])), (w, -x, -y, -z))
    return p[1:]


def pose_at(channels, t):
    """Values of every channel at clip time t (linear between the written keys, as the engine)."""
    out = {}
    for key, samples in channels.items():
        if t <= samples[0][0]:
            out[key] = samples[0][1]
            continue
        if t >= samples[-1][0]:
            out[key] = samples[-1][1]
            continue
        for (t0, v0), (t1, v1) in zip(samples, samples[1:]):
            if t0 <= t <= t1:
                u = (t - t0) / (t1 - t0) if t1 > t0 else 1
                out[key] = tuple(a + (b - a) * u for a, b in zip(v0, v1))
                break
    return out


def world_points(skel, probes, values):
    frames = {}

    def frame(j):
        if j in frames:
            return frames[j]
        parent, off = skel[j]
        if j == "Body":
            off = tuple(o + d for o, d in zip(off, values[("Body", "position")]))
        q = quat_euler(values[(j, "rotation")])
        if parent is None:
            f = (off, q)
        else:
            pp, pq = frame(parent)
            f = (tuple(a + b for a, b in zip(pp, qrot(pq, off))), qmul(pq, q))
        frames[j] = f
        return f

    pts = {}
    for name, (j, off) in probes.items():
        p, q = frame(j)
        pts[name] = tuple(a + b for a, b in zip(p, qrot(q, off)))
    return pts


# ---------------------------------------------------------------- checks

class CheckError(Exception):
    pass


def fail(msg):
    raise CheckError(msg)


def check_clip_shape(clip):
    if len(clip.keys) < 2:
        fail("clip %s: needs at least two poses" % clip.name)
    times = [t for t, _ in clip.keys]
    if any(b <= a for a, b in zip(times, times[1:])):
        fail("clip %s: pose times must rise" % clip.name)
    for t, pose in clip.keys:
        for j, v in pose.items():
            if j == "hips":
                if any(abs(x) > BODY_OFFSET_LIMIT for x in v):
                    fail("clip %s at %.2fs: hips moved %s, more than %.1f" % (clip.name, t, v, BODY_OFFSET_LIMIT))
                continue
            if j not in LIMITS:
                fail("clip %s at %.2fs: no joint named %s (joints: %s)" % (clip.name, t, j, ", ".join(JOINT_NAMES)))
            for axis, (a, (lo, hi)) in enumerate(zip(v, LIMITS[j])):
                if not lo <= a <= hi:
                    fail("clip %s at %.2fs: %s turns %.0f about %s, outside %d..%d" % (clip.name, t, j, a, "xyz"[axis],
                                                                                  lo, hi))
    if clip.loop:
        first, last = clip.keys[0][1], clip.keys[-1][1]
        for j in set(first) | set(last):
            a, b = first.get(j, (0, 0, 0)), last.get(j, (0, 0, 0))
            if any(abs(x - y) > 1e-6 for x, y in zip(a, b)):
                fail("clip %s loops but ends with %s at %s, not %s as it starts" % (clip.name, j, b, a))


def check_motion(clip, look, skel, probes):
    """What the clip must look like on this body, by the tags it carries."""
    length, ch = sample_clip(clip)
    steps = 48
    samples = [world_points(skel, probes, pose_at(ch, length * i / steps)) for i in range(steps + 1)]
    soles = [min(p[k][1] for k in ("soleL_heel", "soleL_toe", "soleR_heel", "soleR_toe")) for p in samples]
    who = "%s on %s" % (clip.name, look.__class__.__name__)
    if "grounded" in clip.check:
        if min(soles) < -0.16:
            fail("%s: a foot sinks %.2f into the ground" % (who, -min(soles)))
        if min(soles) > 0.14:
            fail("%s: no foot comes down to the ground (lowest sole %.2f)" % (who, min(soles)))
        if "opposed" in clip.check:
            # Arms swing against the legs: the left arm goes back as the left leg goes forward.
            rot_leg = [v[0] for _, v in ch[("LegL", "rotation")]]
            rot_arm = [v[0] for _, v in ch[("ArmL", "rotation")]]
            ml, ma = sum(rot_leg) / len(rot_leg), sum(rot_arm) / len(rot_arm)
            cov = sum((a - ml) * (b - ma) for a, b in zip(rot_leg, rot_arm))
            norm = math.sqrt(sum((a - ml) ** 2 for a in rot_leg) * sum((b - ma) ** 2 for b in rot_arm)) or 1
            if cov / norm > -0.5:
                fail("%s: arms do not swing against the legs (correlation %.2f)" % (who, cov / norm))
    if "idle" in clip.check:
        check_idle(clip, ch, samples, who)
    if "board" in clip.check:
        top = BOARD_TOP
        if min(soles) < top - 0.16:
            fail("%s: a foot goes %.2f through the board" % (who, top - min(soles)))
        if min(soles) > top + 0.2:
            fail("%s: the rider floats %.2f over the board" % (who, min(soles) - top))
    if "roll" in clip.check or "duck" in clip.check:
        # In the middle of a roll everything stays under the halved body collider.
        limit = COLLIDER_HEIGHT * 0.5 + (BOARD_UP if "duck" in clip.check else 0)
        mid = samples[int(steps * 0.25):int(steps * 0.65)]
        top = max(max(p[k][1] for k in p) for p in mid)
        if top > limit + 0.05:
            fail("%s: reaches %.2f high mid-roll, over the halved collider's %.2f" % (who, top, limit))
        if min(min(p[k][1] for k in p) for p in samples) < -0.2:
            fail("%s: goes into the ground" % who)
    if "tuck" in clip.check:
        # Both feet come up well off the root at the top of the jump.
        lifted = max(min(p["soleL_heel"][1], p["soleR_heel"][1]) for p in samples)
        if lifted < 0.9:
            fail("%s: the feet never tuck up (highest %.2f over the root)" % (who, lifted))
    if "down" in clip.check:
        # A death ends lying: hips and head down on the ground, nothing under it.
        end = samples[-1]
        high = max(end["hips"][1], end["headTop"][1], end["neck"][1])
        if high > 1.2:
            fail("%s: ends with the body still %.2f high, not lying on the ground" % (who, high))
        if min(v[1] for v in end.values()) < -0.25:
            fail("%s: ends in the ground" % who)


def swings(values, amp):
    """How many times a looped value rises by amp and falls back by amp."""
    n, lo, hi, rising = 0, values[0], values[0], True
    for v in values:
        if rising:
            hi = max(hi, v)
            if v < hi - amp:
                n, lo, rising = n + 1, v, False
        else:
            lo = min(lo, v)
            if v > lo + amp:
                hi, rising = v, True
    return n


def check_idle(clip, ch, samples, who):
    """A standing idle lives: it breathes, looks round and moves its weight, feet where they stand."""
    seconds = clip.keys[-1][0]
    if not 3 <= seconds <= 8:
        fail("%s: an idle loop of %.1f s (keep it to 3..8 s)" % (who, seconds))
    chest = [v[0] for _, v in ch[("Spine", "rotation")]]
    if swings(chest, 2.0) < 2:
        fail("%s: does not breathe (the chest rises fewer than twice a loop)" % who)
    yaw = [n[1][1] + h[1][1] for n, h in zip(ch[("Neck", "rotation")], ch[("Head", "rotation")])]
    if max(yaw) < 20 or min(yaw) > -20:
        fail("%s: does not look round (the head turns %.0f..%.0f)" % (who, min(yaw), max(yaw)))
    hips = [p["hips"][0] for p in samples]
    if max(hips) < 0.04 or min(hips) > -0.04:
        fail("%s: does not shift its weight (the hips stay within %.2f..%.2f)" % (who, min(hips), max(hips)))
    for k in ("soleL_heel", "soleL_toe", "soleR_heel", "soleR_toe"):
        x0, y0, z0 = samples[0][k]
        for p in samples:
            x, y, z = p[k]
            if math.hypot(x - x0, z - z0) > 0.06 or not -0.06 < y - y0 < 0.12:
                fail("%s: the foot slides (%s moves %.2f, %.2f)" % (who, k, math.hypot(x - x0, z - z0), y - y0))


def check_fields(clips, fields):
    for f in fields:
        v = clips.get(f)
        if v is None or (isinstance(v, list) and not v):
            fail("field %s has no clip" % f)
    for f in clips:
        if f not in fields:
            fail("clip for %s, which the runner has no field for" % f)


def check_joints(name, children):
    """Every joint a clip turns is in the character, at its path."""
    def find(nodes, path):
        head, _, rest = path.partition("/")
        for n in nodes:
            if n["name"] == head:
                return n if not rest else find(n.get("children", []), rest)
        return None
    for j, path in JOINTS:
        if find(children, path) is None:
            fail("character %s has no joint %s (at %s)" % (name, j, path))


def mesh_triangles(m):
    """Triangles the renderer builds for a primitive (its sphere rings: half the segments, at
    least four and even; a capsule has one ring more)."""
    kind, n = m["mesh"], m.get("segments", 16)
    if kind == "box":
        return 12
    if kind == "cylinder":
        return 4 * n
    if kind == "cone":
        return 3 * n
    rings = max(4, n // 2)
    rings += rings % 2
    return 2 * n * (rings + (1 if kind == "capsule" else 0))


def count_triangles(nodes):
    n = 0
    for o in nodes:
        n += sum(mesh_triangles(c) for c in o.get("components", []) if c["type"] == "MeshRenderer")
        n += count_triangles(o.get("children", []))
    return n


# What one body may cost: the runner is in every run frame, so its details are paid for every
# frame; the shapes are the objects the renderer sorts and the triangles what it draws.
MAX_SHAPES = 50
MAX_TRIANGLES = 1650


def check_budget(who, shapes, tris):
    if shapes > MAX_SHAPES:
        fail("%s is %d shapes; keep a body to %d" % (who, shapes, MAX_SHAPES))
    if tris > MAX_TRIANGLES:
        fail("%s is %d triangles; keep a body to %d" % (who, tris, MAX_TRIANGLES))


def count_shapes(nodes):
    n = 0
    for o in nodes:
        n += sum(1 for c in o.get("components", []) if c["type"] == "MeshRenderer")
        n += count_shapes(o.get("children", []))
    return n


# ---------------------------------------------------------------- hoverboards

BOARD_TOP = 0.30      # the deck's top over the rider's root: the soles stand here
BOARD_LIFT = 0.14     # its underside floats this high


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


class Obj:
    """A mesh with a colour per corner, written as OBJ (v x y z r g b; flat normals)."""

    def __init__(self):
        self.v, self.f = [], []

    def vert(self, p, col):
        self.v.append((p, hexrgb(col)))
        return len(self.v)

    def face(self, idx, outward):
        a, b, c = (self.v[i - 1][0] for i in idx[:3])
        n = cross(sub(b, a), sub(c, a))
        if dot(n, outward) < 0:
            idx = list(reversed(idx))
        self.f.append(idx)

    def prism(self, outline, y0, y1, top, side, bottom=None):
        """An outline (x, z points in order round it) extruded from y0 to y1."""
        cx = sum(p[0] for p in outline) / len(outline)
        cz = sum(p[1] for p in outline) / len(outline)
        t = [self.vert((x, y1, z), top) for x, z in outline]
        b = [self.vert((x, y0, z), bottom or side) for x, z in outline]
        tc = self.vert((cx, y1, cz), top)
        bc = self.vert((cx, y0, cz), bottom or side)
        n = len(outline)
        for i in range(n):
            j = (i + 1) % n
            self.face([tc, t[i], t[j]], (0, 1, 0))
            self.face([bc, b[i], b[j]], (0, -1, 0))
            s0 = self.vert((outline[i][0], y1, outline[i][1]), side)
            s1 = self.vert((outline[j][0], y1, outline[j][1]), side)
            s2 = self.vert((outline[j][0], y0, outline[j][1]), side)
            s3 = self.vert((outline[i][0], y0, outline[i][1]), side)
            mx, mz = (outline[i][0] + outline[j][0]) / 2 - cx, (outline[i][1] + outline[j][1]) / 2 - cz
            self.face([s0, s1, s2, s3], (mx, 0, mz))

    def box(self, c, s, col, top=None):
        x0, x1 = c[0] - s[0] / 2, c[0] + s[0] / 2
        z0, z1 = c[2] - s[2] / 2, c[2] + s[2] / 2
        self.prism([(x0, z0), (x1, z0), (x1, z1), (x0, z1)], c[1] - s[1] / 2, c[1] + s[1] / 2, top or col, col)

    def text(self):
        lines = ["# made by tools/chargen/chargen.py"]
        for (x, y, z), (r, g, b) in self.v:
            lines.append("v %.4f %.4f %.4f %.3f %.3f %.3f" % (x, y, z, r, g, b))
        for f in self.f:
            lines.append("f " + " ".join(str(i) for i in f))
        return "\n".join(lines) + "\n"


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def deck_outline(length, width, power=2.6, nose=0.0, n=28):
    """A rounded deck: a superellipse, its front end drawn out into a point by `nose`."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        x = width / 2 * math.copysign(abs(c) ** (2 / power), c)
        z = length / 2 * math.copysign(abs(s) ** (2 / power), s)
        if z > 0 and nose:
            z += nose * (1 - abs(x) / (width / 2)) ** 2
        pts.append((x, z))
    return pts


def board_tourister():
    m = Obj()
    y0, y1 = BOARD_LIFT, BOARD_TOP
    m.prism(deck_outline(2.5, 0.86), y0, y1, "#2f6fd6", "#f4f4f4", "#1d3557")
    m.box((0, y1 + 0.01, 0), (0.2, 0.02, 2.0), "#f4f4f4")
    for z in (-1.05, 1.05):
        m.box((0, y1 + 0.012, z), (0.5, 0.024, 0.22), "#e8322e")
    for z in (-0.7, 0.7):
        m.box((0, y0 - 0.05, z), (0.5, 0.1, 0.4), "#35e0ff")
    return m


def board_outspace():
    m = Obj()
    y0, y1 = BOARD_LIFT, BOARD_TOP
    m.prism(deck_outline(2.5, 0.8, power=2.2, nose=0.45), y0, y1, "#3c1f73", "#35e0ff", "#1b1030")
    for z in (-0.6, 0.0, 0.6):  # chevrons down the deck
        m.prism([(-0.28, z - 0.12), (0, z + 0.1), (0.28, z - 0.12), (0, z - 0.02)], y1, y1 + 0.02, "#ffd60a", "#ffd60a")
    m.prism([(-0.03, -1.2), (0.03, -1.2), (0.03, -0.75), (-0.03, -0.75)], y1, y1 + 0.32, "#35e0ff", "#35e0ff")
    m.box((0, y0 - 0.05, -0.2), (0.36, 0.1, 1.4), "#b517ff")
    return m


def board_splitex():
    m = Obj()
    y0, y1 = BOARD_LIFT, BOARD_TOP
    for x in (-0.25, 0.25):
        rail = [(px * 0.4 + x, pz) for px, pz in deck_outline(2.6, 0.8, power=3.0)]
        m.prism(rail, y0, y1, "#ff7a1a", "#1b1b1f", "#1b1b1f")
    for z in (-0.8, 0.0, 0.8):
        m.box((0, (y0 + y1) / 2, z), (0.5, 0.08, 0.16), "#1b1b1f")
    for x in (-0.25, 0.25):
        for z in (-1.18, 1.18):
            m.box((x, y1 + 0.012, z), (0.3, 0.024, 0.18), "#3fae49")
        m.box((x, y0 - 0.05, 0), (0.24, 0.1, 1.6), "#3fae49")
    return m


def board_speedster():
    m = Obj()
    y0, y1 = BOARD_LIFT, BOARD_TOP
    m.prism(deck_outline(2.7, 0.7, power=2.0, nose=0.6), y0, y1, "#e63946", "#f4f4f4", "#7a1018")
    for x in (-0.12, 0.12):  # racing stripes
        m.box((x, y1 + 0.01, 0.1), (0.08, 0.02, 2.2), "#f4f4f4")
    for x in (-0.3, 0.3):  # tail fins
        m.prism([(x - 0.03, -1.3), (x + 0.03, -1.3), (x + 0.03, -0.9), (x - 0.03, -0.9)], y1, y1 + 0.26,
                "#ffd60a", "#ffd60a")
    m.box((0, y0 - 0.05, 0), (0.3, 0.1, 1.8), "#ff9f1a")
    return m


def board_impedus():
    m = Obj()
    y0, y1 = BOARD_LIFT, BOARD_TOP
    m.prism(deck_outline(2.4, 1.0, power=3.4), y0 - 0.04, y1, "#1f5d3a", "#c8932e", "#0f2e1d")
    for x in (-0.3, 0.3):
        for z in (-0.8, 0.0, 0.8):  # gold studs
            m.box((x, y1 + 0.02, z), (0.12, 0.04, 0.12), "#ffd166")
    for x in (-0.3, 0.3):  # two round thrusters
        m.prism([(x + 0.18 * math.cos(a * math.pi / 4), -1.0 + 0.18 * math.sin(a * math.pi / 4)) for a in range(8)],
                y0 - 0.2, y0 - 0.04, "#35e0ff", "#5c6770")
    return m


def board_hunny():
    m = Obj()
    y0, y1 = BOARD_LIFT, BOARD_TOP
    m.prism(deck_outline(2.3, 0.95, power=2.0), y0, y1, "#ff8fc7", "#ffffff", "#c2417f")
    for x, z in ((-0.2, 0.5), (0.22, -0.1), (-0.15, -0.7), (0.2, 0.8)):  # white spots
        m.box((x, y1 + 0.01, z), (0.16, 0.02, 0.16), "#ffffff")
    for x in (-0.18, 0.18):  # bunny ears up at the tail
        m.prism([(x - 0.07, -1.1), (x + 0.07, -1.1), (x + 0.07, -0.98), (x - 0.07, -0.98)], y1, y1 + 0.42,
                "#ffffff", "#ffd1e8")
    m.box((0, y0 - 0.05, 0), (0.5, 0.1, 1.2), "#ffffff")
    return m


# id, name (for the shop's text, by note index), mesh maker, material colour and glow
BOARDS = [
    ("001", "Tourister", 0, board_tourister, "#ffffff", None),
    ("002", "Outspace", 1, board_outspace, "#ffffff", "#101830"),
    ("003", "Splitex", 2, board_splitex, "#ffffff", None),
    ("004", "Speedster", 3, board_speedster, "#ffffff", None),
    ("005", "Impedus", 4, board_impedus, "#ffffff", "#081a10"),
    ("006", "Hunny", 5, board_hunny, "#ffffff", None),
]


def portraits():
    """The colours the character page's tile pictures are drawn in (tools/icongen reads them):
    per character its skin, top, hair and headwear (the first thing worn on the head), per board
    its deck's top and rim and the first accent on it."""
    lines = ["# kind code colours (written by tools/chargen/chargen.py)"]
    for code, look_cls, _, _, _ in CHARACTERS:
        look = look_cls()
        worn = [c["color"] for n in look.head_items() for c in n.get("components", [])
                if isinstance(c.get("color"), str)]
        lines.append("hero %s %s %s %s %s %s" % (code, look.skin, look.top, look.hair, worn[0] if worn else look.hair,
                                                 look.eyes))
    for code, _, _, make, _, _ in BOARDS:
        cols = []
        for _, col in make().v:
            hexed = "#%02x%02x%02x" % tuple(int(round(c * 255)) for c in col)
            if hexed not in cols:
                cols.append(hexed)
        cols += cols[-1:] * 3
        lines.append("board %s %s %s %s" % (code, cols[0], cols[1], cols[2]))
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- characters

# id, look, body code, note index (description row), price
CHARACTERS = [
    ("001", Max, "N01", 0, 0),
    ("002", Stella, "N02", 1, 12000),
    ("003", Akio, "N03", 3, 15000),
    ("004", Tadita, "N04", 2, 18000),
    ("005", Runubis, "N05", 4, 22000),
    ("006", RockStar, "N06", 5, 26000),
]

HERO_FIELDS = [
    "aniRunNormal", "aniRunMagnet", "aniRunSkis", "aniRunSkisMagnet", "aniRunRocket", "aniRunRocketMagnet",
    "aniRunCable", "aniRunCableMagnet", "aniRunJumper", "aniRunBonus",
    "aniJumpNormal", "aniJumpPower", "aniJumpMagnet", "aniJumpMagnetPower", "aniJumpSkis", "aniJumpSkisPower",
    "aniJumpSkisMagnet", "aniJumpSkisMagnetPower", "aniDownNormal", "aniDownMagnet", "aniDownSkis", "aniDownSkisMagnet",
    "aniLeftNormal", "aniLeftMagnet", "aniLeftSkis", "aniLeftSkisMagnet", "aniLeftRocket", "aniLeftRocketMagnet",
    "aniLeftCable", "aniLeftCableMagnet", "aniRightNormal", "aniRightMagnet", "aniRightSkis", "aniRightSkisMagnet",
    "aniRightRocket", "aniRightRocketMagnet", "aniRightCable", "aniRightCableMagnet",
    "aniLeftSkisWall", "aniRightSkisWall", "aniLeftSkisWallMagnet", "aniRightSkisWallMagnet",
    "aniFallNormal", "aniFallMagnet", "aniFallSkis", "aniFallSkisMagnet", "aniFallRocket", "aniFallCable",
    "aniFallJumper", "aniDieFront", "aniDieBack", "aniDieBackScene", "aniDieCatch", "aniMoveUp", "aniMoveDown",
    "aniDriver", "aniIdleMenu", "aniActionMenu", "aniOhNoMenu", "aniSideLeft", "aniSideRight", "aniCallSkis",
]
# Fields that hold a list (one picked at random per use).
LIST_FIELDS = {f for f in HERO_FIELDS if f.startswith(("aniJump", "aniDown"))} | {
    "aniLeftCable", "aniLeftCableMagnet", "aniRightCable", "aniRightCableMagnet"}
CHASER_FIELDS = ["aniRun", "aniJump", "aniFall", "aniStan", "aniAttack", "aniIdleStart"]


def asset(clip):
    return "hero/" + clip.name


def all_clips(d):
    out = []
    for v in d.values():
        out.extend(v if isinstance(v, list) else [v])
    return out


def collider_size(look):
    return (1.4, round(look.height * 0.96, 2), 1.0)


def character_template(code, look_cls, body_code, note, price, clips, poses):
    look = look_cls()
    kids, skel, probes = build_body(look)
    name = "Hero" + code
    size = collider_size(look)
    kids = kids + [
        # The body's contact box: its scale is its size, so a roll can halve it.
        node("Collider", (0, size[1] / 2, 0), [{"type": "BoxCollider", "size": [1, 1, 1]}], scale=vec(size)),
        node("PointCheckRay", (0, 1.0, 0)),
        # Where the start sequence plays: where the runner stands, since the menu looks at it
        # from in front and a jump back to run in would show as a jump.
        node("PointShowHero", (0, 0, 0)),
    ]
    # The runner's behaviour gives every clip its fields hold a state on this Animation itself.
    comps = [{"type": "Animation", "clip": asset(clips["aniIdleMenu"])},
             {"type": "Rigidbody", "mass": 1, "constraints": 0x70, "interpolation": 1},
             {"type": "ShadowFixed", "fakeShadow": "HeroShadow", "pointRaycast": "PointCheckRay",
              "colliderAllow": ["QRX-Terrain", "QRX-Barrier"]}]
    if HERO_COMPONENT:
        hc = {"type": "HeroController", "idHero": code, "codeBody": body_code, "costHero": price, "noteHero": note,
              "aniHero": ".", "pointCheckRay": "PointCheckRay", "pointShowHero": "PointShowHero",
              "myCollider": "Collider", "mySkis": "SkisDefault",
              "modelIdelStun": "IdleModels/Stun", "modelIdelWin": "IdleModels/Win", "modelIdelLose": "IdleModels/Lose"}
        hc.update(HERO_FEEL)
        for f in HERO_FIELDS:
            v = clips[f]
            hc[f] = [asset(c) for c in v] if isinstance(v, list) else asset(v)
        comps.append(hc)
    tpl = node(name, comps=comps, children=list(kids),
               comment="%s (%s): a runner of lit shapes on jointed pivots. Clips turn the pivots under Hips "
                       "(the joints: %s); items hang from them by name, the board from BoneSkis."
                       % (look_cls.__name__, look_cls.__doc__.strip().split(":")[1].strip().rstrip("."),
                          ", ".join(JOINT_NAMES)))
    # The results pages copy these poses: bodies that only play their pose, kept switched off
    # under a holder so that showing the runner's children again never shows them.
    idle = []
    for field, suffix in (("modelIdelWin", "Win"), ("modelIdelLose", "Lose"), ("modelIdelStun", "Stun")):
        idle.append(node(suffix, comps=[{"type": "Animation", "clip": asset(poses[field])}],
                         children=build_body(look)[0], active=False))
    tpl["children"].append(node("IdleModels", children=idle))
    display = []
    # The gallery's copy: the same body with every clip, and no behaviour of the run.
    display.append(node(name + "Pose", comps=[{"type": "Animation", "clip": asset(clips["aniIdleMenu"]),
                                               "clips": [asset(c) for c in all_clips(clips) + all_clips(poses)]},
                                              {"type": "BlobShadow", "size": 1.8}],
                        children=build_body(look)[0]))
    return tpl, display, look, skel, probes


def chaser_template(clips):
    look = Guard()
    kids, skel, probes = build_body(look)
    comps = [{"type": "Animation", "clip": asset(clips["aniIdleStart"]), "clips": [asset(c) for c in clips.values()]}]
    tpl = node("Chaser", comps=comps, children=kids,
               comment="The chaser (the main page's enemyLeft): a guard with cap, vest, torch and whistle, on the "
                       "runners' joints. Its clips by EnemyController field: "
                       + ", ".join("%s %s" % (f, asset(clips[f])) for f in CHASER_FIELDS))
    pose = node("ChaserPose", comps=[dict(comps[0]), {"type": "BlobShadow", "size": 2.0}], children=build_body(look)[0])
    return tpl, pose, look, skel, probes


def board_sparks():
    """The sparks a board throws off its edge on a wall ride (PlaySparksSkis), one burst a side."""
    def side(name, x):
        ps = {"type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 0.1, "rate": 0,
              "burst": 16, "life": [0.15, 0.35], "speed": [3, 6], "spread": 60, "sizeOverLife": [0.16, 0.12, 0.02],
              "colorStart": [1, 0.8, 0.3, 1], "colorEnd": [1, 0.4, 0.1, 0], "additive": True, "maxParticles": 16,
              "worldSpace": True}
        return node(name, (x, 0.1, 0.3), comps=[ps])
    return ({"type": "PlaySparksSkis", "parLeft": "SparkLeft", "parRight": "SparkRight"},
            [side("SparkLeft", -0.45), side("SparkRight", 0.45)])


def board_templates():
    out = []
    sparks, spark_nodes = board_sparks()
    looks = []
    rules = [{"codeBody": code, "nameBoneAdd": "BoneSkis", "localPoint": [0, 0, 0], "localAngle": [0, 0, 0],
              "localScale": [1, 1, 1]} for _, _, code, _, _ in CHARACTERS]
    for code, name, note, _, _, _ in BOARDS:
        comps = [{"type": "MeshRenderer", "mesh": "", "meshAsset": "meshes/boards/%s.obj" % name,
                  "material": "Board%s" % name},
                 {"type": "SkisController", "idSkis": code, "costSkis": 0 if code == "001" else 8000 + 2000 * int(code),
                  "noteSkis": note},
                 {"type": "ItemAddHero", "listSetupItemBody": rules}, sparks]
        out.append(node("Skis" + code, comps=comps, children=spark_nodes,
                        comment="Hoverboard %s (%s)." % (code, name)))
        looks.append({"id": code, "mesh": "meshes/boards/%s.obj" % name, "material": "Board%s" % name})
    out.append(node("SkisLook", comps=[{"type": "ChangeMeshHoverboard", "listHoverboard": looks}],
                    comment="Copied under a board by AddChangeMesh: gives the board the look of the selected one."))
    out.append(node("SkisDefault", comps=[
        {"type": "MeshRenderer", "mesh": "", "meshAsset": "meshes/boards/%s.obj" % BOARDS[0][1],
         "material": "Board%s" % BOARDS[0][1]},
        {"type": "ItemAddHero", "listSetupItemBody": rules},
        {"type": "AddChangeMesh", "objectCheck": "SkisLook"}, sparks],
        children=spark_nodes,
        comment="The characters' own board (mySkis): it takes the look of the board the player selected."))
    return out


# ---------------------------------------------------------------- gallery

def gallery_scene(heroes, n_boards):
    objs = [
        # Where the run camera sits behind the runner in the middle lane.
        node("Camera", (0, 11.2, -17.0), [{"type": "Camera", "fov": 60, "near": 0.3, "far": 200, "isMain": True}],
             rot=(17, 0, 0)),
        node("Sun", comps=[{"type": "Light", "direction": [0.55, -0.9, 0.3], "color": "#fff3dc", "intensity": 0.85,
                            "ambient": "#8fa6c4", "groundAmbient": "#6f665c"}]),
        node("World", comps=[{"type": "WorldLook", "fog": True, "fogColor": "#d7e9f5", "fogStart": 60, "fogEnd": 180,
                              "skyTop": "#2f72d0", "skyHorizon": "#d7e9f5", "skyBottom": "#d7e9f5",
                              "cloudAmount": 0.4}]),
        node("Ground", (0, -0.05, 10), [{"type": "MeshRenderer", "mesh": "box", "size": [40, 0.1, 60],
                                          "color": "#8d8479"}]),
    ]
    for i, x in enumerate((-5, 0, 5)):
        objs.append(node("Lane%d" % i, (x, 0.01, 10), [{"type": "MeshRenderer", "mesh": "box",
                                                           "size": [2.2, 0.02, 60], "color": "#9a9186"}]))
    # The runners in the lanes, the chaser beside them, the boards laid out ahead.
    figures = []
    xs = [-5, 0, 5, 10]
    for i, name in enumerate(heroes):
        # Past three, a second row that shows between the heads of the first.
        x, z = (xs[i % 3], 0) if i < 3 else (xs[(i - 3) % 3] + 2.5, 3.5)
        figures.append({"template": name + "Pose", "name": name, "position": [x, 0, z]})
    figures.append({"template": "ChaserPose", "name": "Chaser", "position": [2.5, 0, -6]})
    boards = []
    for i in range(n_boards):
        boards.append({"template": "Skis%03d" % (i + 1), "name": "Board%d" % (i + 1),
                       "position": [xs[i % 3], 0, 7], "rotation": [0, 90, 0]})
    objs.append(node("Figures", children=figures))
    objs.append(node("Boards", children=boards))
    objs.append(node("Gallery", comps=[{"type": "CharacterGallery", "figures": "Figures", "camera": "Camera",
                                        "chaserName": "Chaser"}]))
    return {"comment": "Every runner, the chaser and the boards in a row (python3 tools/chargen/chargen.py writes it). "
                       "--pose CLIP holds a clip (--pose-at 0..1 of it), else they cycle through their clips; "
                       "--view back|front|side.", "objects": objs}


# ---------------------------------------------------------------- main

class Output:
    """Where the files go: written, or (with --check) compared with what is there."""

    def __init__(self, check):
        self.check, self.differ, self.written = check, [], set()

    def put(self, path, text):
        self.written.add(os.path.abspath(path))
        if self.check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                self.differ.append(os.path.relpath(path, ROOT))
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def stale(self, folder, ext):
        """Files of ours in a folder that this run did not make (a clip that was renamed)."""
        if not os.path.isdir(folder):
            return []
        return [os.path.join(folder, n) for n in sorted(os.listdir(folder))
                if n.endswith(ext) and os.path.abspath(os.path.join(folder, n)) not in self.written]


OUT = Output(False)


def write_json(path, data):
    OUT.put(path, json.dumps(data, indent=1) + "\n")


def write_clip(path, clip):
    """One curve a line: the files stay small and a diff shows which joint changed."""
    head = {k: v for k, v in clip.items() if k != "curves"}
    lines = json.dumps(head, indent=1)[:-2] + ',\n "curves": [\n'
    lines += ",\n".join("  " + json.dumps(c, separators=(",", ":")) for c in clip["curves"])
    OUT.put(path, lines + "\n ]\n}\n")


def main(argv=()):
    global OUT
    OUT = Output("--check" in argv)
    hero = hero_clips()
    poses = pose_clips()
    chaser = chaser_clips()
    try:
        check_fields(hero, HERO_FIELDS)
        for f in HERO_FIELDS:
            if (f in LIST_FIELDS) != isinstance(hero[f], list):
                fail("field %s should %s a list" % (f, "be" if f in LIST_FIELDS else "not be"))
        check_fields(chaser, CHASER_FIELDS)
        every = all_clips(hero) + all_clips(poses) + list(chaser.values())
        names = [c.name for c in every]
        for n in names:
            if names.count(n) > 1:
                fail("two clips are named %s" % n)
        for c in every:
            check_clip_shape(c)
        templates, displays, bodies = [], [], []
        for code, look_cls, body_code, note, price in CHARACTERS:
            tpl, disp, look, skel, probes = character_template(code, look_cls, body_code, note, price, hero, poses)
            idle = next(c for c in tpl["children"] if c["name"] == "IdleModels")["children"]
            for t in [tpl] + disp + idle:
                check_joints(t["name"], t["children"])
            body = [c for c in tpl["children"] if c["name"] != "IdleModels"]
            shapes, tris = count_shapes(body), count_triangles(body)
            check_budget(tpl["name"], shapes, tris)
            global COLLIDER_HEIGHT
            COLLIDER_HEIGHT = collider_size(look)[1]
            for c in all_clips(hero) + all_clips(poses):
                check_motion(c, look, skel, probes)
            templates.append(tpl)
            displays.extend(disp)
            bodies.append((tpl["name"], look, shapes, tris))
        ctpl, cpose, glook, gskel, gprobes = chaser_template(chaser)
        check_joints("Chaser", ctpl["children"])
        COLLIDER_HEIGHT = collider_size(glook)[1]
        for c in chaser.values():
            check_motion(c, glook, gskel, gprobes)
        shapes, tris = count_shapes(ctpl["children"]), count_triangles(ctpl["children"])
        check_budget("the chaser", shapes, tris)
        bodies.append(("Chaser", glook, shapes, tris))
    except CheckError as e:
        print("chargen: " + str(e), file=sys.stderr)
        return 1

    shadow = node("HeroShadow", comps=[{"type": "MeshRenderer", "mesh": "cylinder", "size": [1.9, 0.01, 1.5],
                                        "segments": 16, "color": [0, 0, 0, 0.32], "transparent": True,
                                        "castShadow": False}],
                  comment="The soft spot ShadowFixed keeps on the ground under a runner.")
    write_json(os.path.join(TPL, "characters.json"), {"templates": templates + displays + [shadow]})
    write_json(os.path.join(TPL, "chaser.json"), {"templates": [ctpl, cpose]})
    write_json(os.path.join(TPL, "boards.json"), {"templates": board_templates()})
    for c in every:
        write_clip(os.path.join(ANIM, c.name + ".json"), clip_json(c))
    for code, name, note, make, colour, glow in BOARDS:
        OUT.put(os.path.join(MESHES, name + ".obj"), make().text())
        mat = {"color": colour}
        if glow:
            mat["emission"] = glow
        write_json(os.path.join(MATERIALS, "Board%s.json" % name), mat)
    OUT.put(os.path.join(TPL, "portraits.txt"), portraits())
    write_json(os.path.join(SCENES, "characters.json"), gallery_scene([t["name"] for t in templates], len(BOARDS)))
    stale = OUT.stale(ANIM, ".json") + OUT.stale(MESHES, ".obj")
    if OUT.check:
        if OUT.differ or stale:
            print("chargen: the data differs from what the generator makes (run it again): " +
                  ", ".join(OUT.differ + [os.path.relpath(p, ROOT) for p in stale]), file=sys.stderr)
            return 1
        print("chargen: the data is as the generator makes it")
        return 0
    for path in stale:
        os.remove(path)
    for name, look, shapes, tris in bodies:
        print("%-8s %.2f tall, %d shapes, %d triangles" % (name, look.height, shapes, tris))
    print("clips %d (hero %d, poses %d, chaser %d), boards %d" % (
        len(every), len(all_clips(hero)), len(all_clips(poses)), len(chaser), len(BOARDS)))
    return 0


COLLIDER_HEIGHT = 3.4

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
