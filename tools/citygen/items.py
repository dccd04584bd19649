"""Pickups for the city: the coin, key, mystery box and power-up templates, the models the runner
wears while a power-up runs, the air pool and effects, and the coin lines of every piece.

Coin lines follow the barriers they belong to: a line runs along a free stretch of a lane, an arc
rises over a low block (a jump takes it), a line passes under a high bar (a roll takes it),
a line steps into the next lane before a standing train and runs beside it, and a ramp carries
a line up onto the train roof. check_piece() fails the build when a coin sits inside a barrier or
where no move reaches it.
"""

import math

LANE = 5.0
LANES = [-LANE, 0.0, LANE]
COIN_R = 0.9          # the coin's trigger radius
COIN_Y = 1.2          # a coin on the ground, at the runner's waist
STEP = 4.0            # spacing along a line
JUMP_TOP = 5.0        # jumpNormalHeight: the runner's feet at the top of a jump
FLIGHT_Y = 20.0       # jumpRocketHeight, jumpCableHeight: the runner's feet in a jetpack or hoverbike flight
RUNNER_H = 3.4        # standing height; a roll halves it
ROOF_Y = 7.2          # a standing train's roof
GROUND_TOP = 2.0      # a coin no higher is on the ground (the game decides higher ones by their line)
ARC_REACH = 8.6       # half the length of a jump's arc of coins, from its top over the block
CODE = {"coin": 0, "key": 1, "sneaker": 2, "magnet": 3, "jetpack": 4, "trampoline": 5, "xpoint": 6,
        "hoverboard": 7, "scoreBooster": 8, "headStart": 9, "mysteryBox": 10, "hoverbike": 11, "balloon": 12,
        "missions": 13, "challenge": 14, "roadBonus": 16, "boxBonus": 17}

# How long each barrier kind is along the track, and how it may be passed.
BAR = {
    "BarLowBlock": (1.6, "jump", 2.0), "BarSlowCones": (3.2, "jump", 1.8), "BarHighBar": (1.0, "roll", None),
    "BarFullBlock": (2.4, "side", 6.4), "BarWall": (8.0, "side", 6.0),
    "TrainStand24": (24, "train", 7.2), "TrainStand40": (40, "train", 7.2),
    "TrainMoving24": (24, "moving", 7.2), "TrainMoving40": (40, "moving", 7.2),
    "TrainRamp": (44, "ramp", 7.2),
}


def mr(kind, size, colour, center=None, emission=None, material=None, segments=None, **extra):
    m = {"type": "MeshRenderer", "mesh": kind, "size": [round(float(v), 3) for v in size], "color": colour}
    if center:
        m["center"] = list(center)
    if emission:
        m["emission"] = emission
    if material:
        m["material"] = material
    if segments:
        m["segments"] = segments
    m.update(extra)
    return m


def part(name, pos, comps, rot=None, children=None, scale=None):
    o = {"name": name}
    if any(pos):
        o["position"] = [round(float(v), 3) for v in pos]
    if rot:
        o["rotation"] = list(rot)
    if scale:
        o["scale"] = list(scale)
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def glow_of(colour, k=0.3):
    """The colour's own light: what makes a pickup stand out against the street."""
    h = colour.lstrip("#")
    return "#" + "".join("%02x" % int(int(h[i:i + 2], 16) * k) for i in (0, 2, 4))


def lit(kind, size, colour, k=0.3, **kw):
    return mr(kind, size, colour, emission=glow_of(colour, k), **kw)


# ---------------------------------------------------------------- models

def coin_mesh():
    # Gold disc facing the runner with a rim; the whole mesh spins about the vertical.
    return part("Mesh", (0, 0, 0), [mr("cylinder", (1.5, 0.24, 1.5), "#ffcc1a", material="CoinGold")], rot=(90, 0, 0),
                children=[part("Rim", (0, 0, 0), [mr("cylinder", (1.1, 0.3, 1.1), "#f5a623", material="CoinRim")])])


def key_mesh():
    """A big gold key: a ring to hold, a shaft and two teeth."""
    gold = "#ffd54f"
    return part("Mesh", (0, 0, 0), [], children=[
        part("Bow", (0, 0.55, 0), [lit("cylinder", (1.1, 0.22, 1.1), gold, 0.4)], rot=(90, 0, 0)),
        part("Hole", (0, 0.55, 0), [mr("cylinder", (0.5, 0.28, 0.5), "#6b4a00")], rot=(90, 0, 0)),
        part("Shaft", (0, -0.45, 0), [lit("box", (0.24, 1.4, 0.22), gold, 0.4)]),
        part("Tooth1", (0.26, -0.95, 0), [lit("box", (0.34, 0.2, 0.22), gold, 0.4)]),
        part("Tooth2", (0.22, -0.6, 0), [lit("box", (0.26, 0.18, 0.22), gold, 0.4)])])


BOX_LID_CLIP = {
    # The lid rattles now and then, and the light inside shows through the gap.
    "length": 2.0, "wrap": "loop", "curves": [
        {"path": "Lid", "property": "rotation", "keys": [[0, 0, 0, 0], [1.2, 0, 0, 0], [1.3, -16, 0, 3], [1.4, 0, 0, 0],
                                                          [1.5, -11, 0, -3], [1.6, 0, 0, 0], [2.0, 0, 0, 0]]},
        {"path": "Light", "property": "scale", "keys": [[0, 0.6, 1, 0.6], [1.2, 0.6, 1, 0.6], [1.3, 1, 4, 1],
                                                        [1.4, 0.6, 1, 0.6], [1.5, 1, 3, 1], [1.6, 0.6, 1, 0.6],
                                                        [2.0, 0.6, 1, 0.6]]}]}


BOX_OPEN_CLIP = {
    # Opened on the box page: the lid swings back on its hinge and the light inside floods up.
    "length": 0.45, "wrap": "clampForever", "curves": [
        {"path": "Lid", "property": "rotation", "smooth": True, "keys": [[0, 0, 0, 0], [0.3, -115, 0, 0],
                                                                         [0.45, -105, 0, 0]]},
        {"path": "Light", "property": "scale", "smooth": True, "keys": [[0, 0.6, 1, 0.6], [0.2, 1, 14, 1],
                                                                        [0.45, 1.05, 10, 1.05]]}]}


def box_mesh():
    """A gift crate with a lid on a hinge at the back: it shakes, and light leaks out under it."""
    body, band = "#8a5cff", "#ffcc1a"
    lid = part("Lid", (0, 0.5, -0.9), [], children=[
        part("Top", (0, 0.2, 0.9), [lit("box", (1.86, 0.4, 1.86), "#a07aff", 0.3)]),
        part("Band", (0, 0.21, 0.9), [lit("box", (0.32, 0.44, 1.9), band, 0.35)]),
        part("Knob", (0, 0.48, 0.9), [lit("sphere", (0.5, 0.32, 0.5), band, 0.5)])])
    anim = {"type": "Animator", "defaultState": "Rattle",
            "states": [{"name": "Rattle", "motion": BOX_LID_CLIP}, {"name": "Open", "motion": BOX_OPEN_CLIP}],
            "transitions": [{"from": "any", "to": "Open", "trigger": "TriOpen"}]}
    return part("Mesh", (0, 0, 0), [anim],
                children=[
                    part("Body", (0, -0.2, 0), [lit("box", (1.7, 1.4, 1.7), body, 0.25)]),
                    part("BandV", (0, -0.2, 0), [lit("box", (0.32, 1.44, 1.74), band, 0.35)]),
                    part("BandH", (0, -0.2, 0), [lit("box", (1.74, 1.44, 0.32), band, 0.35)]),
                    part("Light", (0, 0.52, 0), [mr("box", (1.5, 0.06, 1.5), "#fff3b0", emission="#fff0a0")],
                         scale=(0.6, 1, 0.6)),
                    lid])


def bonus_gate_mesh():
    """The way onto the bonus road: a glowing ring standing over a violet pad, a star above."""
    glow = "#35e0ff"
    return part("Mesh", (0, 0, 0), [], children=[
        part("Pad", (0, -1.2, 0), [mr("box", (3.6, 0.25, 3.0), "#8a5cff", emission="#2a1060")]),
        part("Ring", (0, 0.6, 0), [mr("cylinder", (3.4, 0.25, 3.4), glow, emission=glow)], rot=(90, 0, 0),
             children=[part("Hole", (0, 0, 0), [mr("cylinder", (2.7, 0.3, 2.7), "#ff5fa2", emission="#5a1030")])]),
        part("Star", (0, 2.9, 0), [mr("sphere", (0.8, 0.8, 0.8), "#ffcc1a", emission="#6b5200")])])


def chest_mesh():
    """The bonus road's prize: a treasure chest, gold bands on dark wood, light pouring from the lid."""
    wood, gold = "#8a4b1f", "#ffcc1a"
    lid = part("Lid", (0, 0.35, -0.8), [], rot=(-18, 0, 0), children=[
        part("Top", (0, 0.25, 0.8), [lit("cylinder", (1.6, 2.6, 1.6), "#a65a26", 0.2)], rot=(0, 0, 90),
             scale=(1, 1, 1)),
        part("BandL", (-0.85, 0.25, 0.8), [lit("cylinder", (1.7, 0.18, 1.7), gold, 0.45)], rot=(0, 0, 90)),
        part("BandR", (0.85, 0.25, 0.8), [lit("cylinder", (1.7, 0.18, 1.7), gold, 0.45)], rot=(0, 0, 90))])
    return part("Mesh", (0, 0, 0), [], children=[
        part("Body", (0, -0.4, 0), [lit("box", (2.6, 1.5, 1.6), wood, 0.2)]),
        part("BandL", (-0.85, -0.4, 0), [lit("box", (0.2, 1.56, 1.66), gold, 0.45)]),
        part("BandR", (0.85, -0.4, 0), [lit("box", (0.2, 1.56, 1.66), gold, 0.45)]),
        part("Lock", (0, 0.05, 0.84), [lit("box", (0.46, 0.56, 0.12), gold, 0.5)]),
        part("Light", (0, 0.9, 0), [mr("cone", (1.8, 1.6, 1.2), "#fff3b0", emission="#fff0a0", transparent=True,
                                       additive=True, castShadow=False)]),
        lid])


def chest_row(length, groups):
    """The end of the bonus road: a chest in every lane, so the road is won from whichever lane the
    runner comes; the coins there give way to it."""
    z = round(length / 2 - 14)
    for _, pts in groups:
        pts[:] = [p for p in pts if abs(p[2] - z) > 4]
    groups[:] = [g for g in groups if g[1]]
    return [{"template": "BonusChest", "name": "Chest%d" % li, "position": [LANES[li], 1.4, z]} for li in range(3)]


JET = "#35e0ff"


def hoverbike_parts():
    """The hoverbike, nose along +z: a body to sit astride, a fairing and screen, handlebars, and two
    glowing hover pads where wheels would be. The same model is the pickup, the ride and the prize."""
    blue, dark, steel = "#2f6fd6", "#23262c", "#c9d1db"
    return [
        part("Body", (0, 0, 0), [lit("capsule", (0.75, 2.6, 0.6), blue, 0.25)], rot=(90, 0, 0)),
        part("Fairing", (0, 0.15, 0.95), [lit("sphere", (0.95, 0.75, 0.9), "#4d8cf0", 0.25)]),
        part("Screen", (0, 0.68, 1.05), [mr("box", (0.7, 0.5, 0.06), "#9be8ff", emission="#1a5060")], rot=(-35, 0, 0)),
        part("Bars", (0, 0.72, 0.72), [mr("box", (1.4, 0.1, 0.1), steel)]),
        part("Seat", (0, 0.42, -0.4), [mr("box", (0.5, 0.18, 1.0), dark)]),
        part("Fin", (0, 0.45, -1.15), [lit("box", (0.1, 0.55, 0.5), "#ff5fa2", 0.4)], rot=(25, 0, 0)),
        part("Lamp", (0, 0.25, 1.42), [mr("sphere", (0.3, 0.3, 0.12), "#fff6c0", emission="#fff0a0")]),
        part("PadF", (0, -0.42, 0.9), [mr("cylinder", (0.95, 0.26, 0.95), dark)]),
        part("PadB", (0, -0.42, -0.9), [mr("cylinder", (0.95, 0.26, 0.95), dark)]),
        part("JetF", (0, -0.57, 0.9), [mr("cylinder", (0.8, 0.06, 0.8), JET, emission=JET)]),
        part("JetB", (0, -0.57, -0.9), [mr("cylinder", (0.8, 0.06, 0.8), JET, emission=JET)]),
    ]


def balloon_parts():
    """A hot-air balloon: a striped envelope tapering to its neck, a burner, ropes and a wicker basket
    whose floor is at 0 (the rider stands in it). Small enough that the rider stays in view."""
    red, gold = "#e8322e", "#ffcc1a"
    # High over the basket: the run camera looks at the rider under it, not through it.
    top = 10.6
    kids = [part("Envelope", (0, top, 0), [lit("sphere", (4.4, 4.6, 4.4), red, 0.2, segments=24)]),
            part("Gore1", (0, top, 0), [lit("sphere", (4.46, 4.66, 0.8), gold, 0.25, segments=24)]),
            part("Gore2", (0, top, 0), [lit("sphere", (0.8, 4.66, 4.46), gold, 0.25, segments=24)]),
            part("Skirt", (0, top - 2.55, 0), [lit("cone", (3.4, 2.2, 3.4), red, 0.2, segments=24)], rot=(180, 0, 0)),
            part("Neck", (0, top - 3.65, 0), [mr("cylinder", (1.3, 0.2, 1.3), "#5b4636")]),
            part("Burner", (0, top - 3.95, 0), [mr("sphere", (0.5, 0.4, 0.5), "#ffb21f", emission="#ff7a1a")])]
    for i, (x, z) in enumerate(((-0.75, -0.75), (0.75, -0.75), (-0.75, 0.75), (0.75, 0.75))):
        # From the basket's corners up to the neck's rim.
        kids.append(part("Rope%d" % i, (x * 0.75, 3.95, z * 0.75), [mr("box", (0.07, 5.9, 0.07), "#5b4636")],
                         rot=(-z * 4, 0, x * 4)))
    kids += [part("Basket", (0, 0.5, 0), [mr("box", (1.8, 1.0, 1.8), "#a0744a")]),
             part("Rim", (0, 1.02, 0), [mr("box", (1.95, 0.16, 1.95), "#6b4a2c")])]
    return kids


def sneaker_parts(worn=None):
    """The winged sneaker, toe along +z, sole at -0.63: the pickup, and (worn "L" or "R") the shoe on the
    runner's foot, where the details too small to see from behind go and only the outer wing stays."""
    blue, white, gold = "#2f9be0", "#ffffff", "#ffe27a"
    kids = [part("Sole", (0, -0.5, -0.1), [mr("box", (0.95, 0.26, 1.8), white)]),
            part("SoleToe", (0, -0.5, 0.8), [mr("cylinder", (0.95, 0.26, 0.95), white)]),
            part("Heel", (0, -0.02, -0.4), [lit("box", (0.86, 0.74, 1.0), blue, 0.25)]),
            part("Toe", (0, -0.2, 0.5), [lit("sphere", (0.86, 0.62, 1.3), blue, 0.25)]),
            part("Collar", (0, 0.37, -0.45), [mr("box", (0.66, 0.06, 0.7), "#1b2a3a")]),
            part("Tongue", (0, 0.3, 0.05), [mr("box", (0.5, 0.36, 0.14), white)], rot=(-25, 0, 0)),
            part("Lace1", (0, 0.12, 0.28), [mr("box", (0.8, 0.07, 0.1), white)], rot=(-25, 0, 0)),
            part("Lace2", (0, 0.0, 0.5), [mr("box", (0.8, 0.07, 0.1), white)], rot=(-25, 0, 0)),
            part("Stripe", (0, -0.12, -0.15), [mr("box", (0.9, 0.13, 1.0), white)], rot=(18, 0, 0))]
    if worn:
        kids = [k for k in kids if k["name"] in ("Sole", "Toe", "Stripe")]
        # The upper runs on over the whole foot: the runner's own shoe stays inside it.
        kids.insert(1, part("Heel", (0, -0.02, -0.05), [lit("box", (0.86, 0.74, 1.7), blue, 0.25)]))
    # Gold wings at the heel, feathers swept back.
    for side, x in (("L", -0.5), ("R", 0.5)):
        if worn and side != worn:
            continue
        for i, (ln, a) in enumerate(((1.1, 55), (0.8, 75))):
            kids.append(part("Wing%s%d" % (side, i), (x, 0.3 + 0.1 * i, -0.6), [lit("box", (0.07, 0.22, ln), gold, 0.45)],
                             rot=(-a + 90, 0, 0)))
    return kids


def magnet_parts():
    """The red horseshoe magnet, arch up and steel tips down, about 1.7 wide and 2.1 tall."""
    red, steel = "#e8322e", "#dfe8f2"
    kids = []
    for i, a in enumerate((18, 54, 90, 126, 162)):
        t = math.radians(a)
        kids.append(part("Bend%d" % i, (math.cos(t) * 0.62, 0.3 + math.sin(t) * 0.62, 0),
                         [lit("box", (0.5, 0.46, 0.5), red, 0.3)], rot=(0, 0, a - 90)))
    kids += [part("ArmL", (-0.62, -0.15, 0), [lit("box", (0.46, 0.9, 0.5), red, 0.3)]),
             part("ArmR", (0.62, -0.15, 0), [lit("box", (0.46, 0.9, 0.5), red, 0.3)]),
             part("TipL", (-0.62, -0.78, 0), [lit("box", (0.5, 0.36, 0.54), steel, 0.35)]),
             part("TipR", (0.62, -0.78, 0), [lit("box", (0.5, 0.36, 0.54), steel, 0.35)])]
    return kids


def jetpack_parts():
    """The jetpack: a steel back plate at +z (the wearer's back), two orange tanks with red noses,
    dark nozzles and a flame under each."""
    red, steel, dark = "#e8322e", "#c9d1db", "#3a3d44"
    kids = [part("Plate", (0, 0.05, 0.35), [mr("box", (1.3, 1.5, 0.25), steel)])]
    for side, x in (("L", -0.38), ("R", 0.38)):
        kids += [part("Tank" + side, (x, 0, 0), [lit("cylinder", (0.62, 1.4, 0.62), "#ffb21f", 0.3)]),
                 part("Nose" + side, (x, 0.95, 0), [lit("cone", (0.62, 0.5, 0.62), red, 0.3)]),
                 part("Nozzle" + side, (x, -0.85, 0), [mr("cone", (0.46, 0.32, 0.46), dark)]),
                 part("Flame" + side, (x, -1.3, 0), [mr("cone", (0.4, 0.7, 0.4), "#ff6a10", emission="#8a2a00")],
                      rot=(180, 0, 0))]
    return kids


def power_mesh(kind):
    """One distinct look per power-up, about 2 units tall, centred on its origin."""
    if kind == "sneaker":
        return part("Mesh", (0, 0, 0), [], children=sneaker_parts())
    if kind == "magnet":
        return part("Mesh", (0, 0, 0), [], children=magnet_parts())
    if kind == "jetpack":
        return part("Mesh", (0, 0, 0), [], children=jetpack_parts())
    if kind == "trampoline":
        kids = [part("Mat", (0, 0.2, 0), [mr("cylinder", (3.0, 0.14, 3.0), "#1d2a44")]),
                part("Frame", (0, 0.14, 0), [lit("cylinder", (3.6, 0.22, 3.6), "#2f9be0", 0.3)]),
                part("Target", (0, 0.28, 0), [lit("cylinder", (1.2, 0.02, 1.2), "#ffcc1a", 0.5)])]
        for i, (x, z) in enumerate(((1.25, 1.25), (-1.25, 1.25), (1.25, -1.25), (-1.25, -1.25))):
            kids.append(part("Leg%d" % i, (x, -0.35, z), [mr("cylinder", (0.18, 0.8, 0.18), "#6e737a")]))
        return part("Mesh", (0, 0, 0), [], children=kids)
    if kind == "xpoint":
        # A badge that says x2: a purple disc in a gold ring, the sign in white standing out on both faces.
        purple, white = "#8a5cff", "#ffffff"
        sign = {"emission": "#808080"}
        kids = [part("Ring", (0, 0, 0), [lit("cylinder", (2.1, 0.26, 2.1), "#ffcc1a", 0.35)], rot=(90, 0, 0)),
                part("Disc", (0, 0, 0), [lit("cylinder", (1.8, 0.32, 1.8), purple, 0.3)], rot=(90, 0, 0)),
                part("X1", (-0.38, -0.12, 0), [mr("box", (0.14, 0.62, 0.42), white, **sign)], rot=(0, 0, 38)),
                part("X2", (-0.38, -0.12, 0), [mr("box", (0.14, 0.62, 0.42), white, **sign)], rot=(0, 0, -38))]
        for i, (x, y, w, h) in enumerate(((0.3, 0.42, 0.52, 0.14), (0.5, 0.26, 0.14, 0.36), (0.3, 0.08, 0.52, 0.14),
                                          (0.1, -0.1, 0.14, 0.36), (0.3, -0.28, 0.52, 0.14))):
            kids.append(part("Two%d" % i, (x, y, 0), [mr("box", (w, h, 0.42), white, **sign)]))
        return part("Mesh", (0, 0, 0), [], children=kids)
    if kind == "hoverboard":
        # The runner's own first board, nose up, with its glow underneath.
        kids = [part("Deck", (0, -0.2, 0), [{"type": "MeshRenderer", "mesh": "", "meshAsset": "meshes/boards/Tourister.obj",
                                             "material": "BoardTourister"}], rot=(-30, 0, 0), scale=(1.3, 1.3, 1.3),
                     children=[part("Glow", (0, 0.12, 0), [mr("box", (0.55, 0.05, 1.7), JET, emission=JET)])])]
        return part("Mesh", (0, 0, 0), [], children=kids)
    if kind == "hoverbike":
        return part("Mesh", (0, 0, 0), [], children=[part("Bike", (0, 0, 0), [], children=hoverbike_parts(),
                                                            scale=(1.25, 1.25, 1.25))])
    if kind == "balloon":
        return part("Mesh", (0, 0, 0), [], children=balloon_parts())
    raise ValueError(kind)


def bob_clip(y, rise=0.35, length=1.6):
    """Up and down about its height, as if floating (the spin is ItemInformation's)."""
    return {"length": length, "wrap": "loop", "curves": [
        {"path": "Mesh", "property": "position", "smooth": True,
         "keys": [[0, 0, y, 0], [length / 2, 0, y + rise, 0], [length, 0, y, 0]]}]}


def ground_glow(colour, stand):
    """A soft disc of light on the ground under a pickup: there is something to take here."""
    return part("Glow", (0, -stand + 0.06, 0), [mr("cylinder", (2.4, 0.02, 2.4), colour, emission=colour,
                                               transparent=True, additive=True, castShadow=False)],
                scale=(1, 1, 1))


def pickup(name, kind, mesh, trigger, y=1.4, spin=90, percent=100, high=False, stand=0.0, glow=None, bob=True):
    """y: the model's centre above the ground; stand: the root's own height (where the trigger is)."""
    info = {"type": "ItemInformation", "typeItem": CODE[kind], "meshShow": "Mesh", "speedRotate": spin}
    if percent != 100:
        info["percentShow"] = percent
    if high:
        info["heightItem"] = True
    if kind == "coin":
        comps = [{"type": "SphereCollider", "radius": COIN_R, "isTrigger": True}, info]
        comps.append({"type": "MoveToMagnet", "enabled": False})
    else:
        comps = [{"type": "BoxCollider", "size": list(trigger), "isTrigger": True}, info]
    mesh = dict(mesh)
    off = round(y - stand, 3) if kind != "coin" else 0
    mesh["position"] = [0, off, 0]
    kids = [mesh]
    if kind != "coin" and bob:
        comps.append({"type": "Animator", "states": [{"name": "Bob", "motion": bob_clip(off)}]})
    if glow:
        kids.append(ground_glow(glow, stand))
    return {"name": name, "layer": "QRX-Item", "components": comps, "children": kids}


POWERS = ["sneaker", "magnet", "jetpack", "trampoline", "xpoint", "hoverboard", "hoverbike", "balloon"]
# Each pickup's light on the ground, in its own colour.
GLOW = {"sneaker": "#3fb4ff", "magnet": "#ff4a40", "jetpack": "#ff9a30", "trampoline": "#3fb4ff",
        "xpoint": "#a070ff", "hoverboard": "#40e0ff", "hoverbike": "#40e0ff", "balloon": "#ff4a40",
        "key": "#ffd040", "mysteryBox": "#a070ff", "boxBonus": "#ffd040"}


def item_templates():
    out = [pickup("Coin", "coin", coin_mesh(), None, spin=180),
           pickup("Key", "key", key_mesh(), (2.2, 2.4, 2.2), spin=120, stand=1.4, y=1.6, glow=GLOW["key"]),
           pickup("MysteryBox", "mysteryBox", box_mesh(), (2.4, 2.6, 2.4), spin=60, stand=1.4, y=1.5,
                  glow=GLOW["mysteryBox"]),
           pickup("RoadBonus", "roadBonus", bonus_gate_mesh(), (3.0, 3.0, 2.0), y=2.6, stand=1.4, spin=0, bob=False),
           pickup("BonusChest", "boxBonus", chest_mesh(), (3.2, 3.0, 2.4), y=1.3, stand=1.4, spin=0, bob=False,
                  glow=GLOW["boxBonus"])]
    for k in POWERS:
        trig = (3.0, 3.0, 3.0) if k in ("trampoline", "balloon") else (2.4, 2.6, 2.4)
        # The balloon is its own ride (the basket's floor is the rider's), so it stands still on the ground.
        spin = {"trampoline": 40, "balloon": 0}.get(k, 90)
        y = {"trampoline": 0.75, "balloon": 0.0}.get(k, 1.7)
        out.append(pickup("Power" + k[0].upper() + k[1:], k, power_mesh(k), trig, y=y, spin=spin, glow=GLOW[k],
                          bob=k not in ("trampoline", "balloon")))
    # The air line's own pickups: high, shown only in flight.
    air = pickup("AirCoin", "coin", coin_mesh(), None, spin=180)
    air["components"][1]["heightItem"] = True
    out.append(air)
    for k in ("sneaker", "magnet", "xpoint", "hoverboard", "jetpack", "hoverbike"):
        a = pickup("Air" + k[0].upper() + k[1:], k, power_mesh(k), (2.4, 2.6, 2.4), y=0.2)
        a["components"][1]["heightItem"] = True
        out.append(a)
    return out


def worn_templates(bodies):
    """What the runner wears while a power-up runs, one attachment rule per character body."""
    def rules(bone, point, angle=(0, 0, 0), scale=(1, 1, 1)):
        return {"type": "ItemAddHero", "listSetupItemBody": [
            {"codeBody": b, "nameBoneAdd": bone, "localPoint": list(point), "localAngle": list(angle),
             "localScale": list(scale)} for b in bodies]}
    # The track's own pickups, made small: the same parts in the same colours, so that what the
    # runner wears reads as what it took. Each under a "Look" child that scales it to the body.
    def look(kids, scale, pos=(0, 0, 0)):
        return part("Look", pos, [], children=kids, scale=scale)
    # The shoe over the runner's own: its sole (-0.63 at full size) just under the runner's sole
    # (the foot bone's -ankle), a little longer and wider than the foot; the wing on the outside.
    shoe = (0.4, 0.38, 0.32)
    out = [
        part("WornShoeLeft", (0, 0, 0), [rules("FootL", (0, -0.1, 0.05)),
                                         {"type": "MagnetController", "typeMagnet": 1, "radiusMagnet": 6,
                                          "speedMove": 0.8, "radiusEnd": 1.2}],
             children=[look(sneaker_parts(worn="L"), shoe, (0, 0.14, 0.02))]),
        part("WornShoeRight", (0, 0, 0), [rules("FootR", (0, -0.1, 0.05))],
             children=[look(sneaker_parts(worn="R"), shoe, (0, 0.14, 0.02))]),
        # Turned in the raised fist so that its face is to the run camera behind, arch up.
        part("WornMagnet", (0, 0, 0), [rules("HandR", (0, -0.25, 0.1), angle=(70, -30, -30)),
                                       {"type": "MagnetController", "typeMagnet": 0, "radiusMagnet": 12,
                                        "speedMove": 1.2, "radiusEnd": 1.2}],
             children=[look(magnet_parts(), (0.32, 0.32, 0.32))]),
        # On the back, behind the backpack: the plate against it, the tanks, noses and flames seen
        # from the run camera.
        part("WornRocket", (0, 0, 0), [rules("Spine", (0, 0.35, -0.62))],
             children=[look(jetpack_parts(), (0.6, 0.6, 0.6))]),
        # The hoverbike under the rider: the pickup's own model, its seat under the hips.
        part("WornCable", (0, 0, 0), [rules("Hips", (0, -0.75, 0.1))],
             children=[part("Bike", (0, 0, 0), [], children=hoverbike_parts(), scale=(0.85, 0.85, 0.85))]),
    ]
    return out


def effect(name, colour, burst, life, speed, size, sound=None):
    ps = {"type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 0.1, "rate": 0, "burst": burst,
          "life": list(life), "speed": list(speed), "spread": 80, "sizeOverLife": list(size),
          "colorStart": colour, "colorEnd": [1, 1, 1, 0], "additive": True, "maxParticles": burst, "worldSpace": False}
    pp = {"type": "PlayParticle"}
    if sound:
        pp["audioPlay"] = sound
    return {"name": name, "components": [pp], "children": [{"name": "Sparks", "components": [ps]}]}


def pool_others(n_coins=40):
    """The shared pool object of the loading scene: the air line and the pickup effects."""
    kids = []
    coins, items, par_coins, par_eat, par_items = [], [], [], [], []
    for i in range(n_coins):
        kids.append({"template": "AirCoin", "name": "AirCoin%d" % i, "active": False})
        coins.append("PoolOthers/AirCoin%d" % i)
    for k in ("Sneaker", "Magnet", "Xpoint", "Hoverboard", "Jetpack", "Hoverbike"):
        for j in range(2):
            kids.append({"template": "Air" + k, "name": "Air%s%d" % (k, j), "active": False})
            items.append("PoolOthers/Air%s%d" % (k, j))
    for i in range(6):
        e = effect("RevealCoins%d" % i, [1, 0.95, 0.6, 0.9], 6, (0.2, 0.35), (1, 2), (0.6, 0.8, 0.1))
        kids.append(e)
        par_coins.append("PoolOthers/RevealCoins%d" % i)
    for i in range(8):
        e = effect("EatCoins%d" % i, [1, 0.85, 0.2, 1], 8, (0.2, 0.3), (3, 5), (0.5, 0.6, 0.1), "sounds/coin.wav")
        kids.append(e)
        par_eat.append("PoolOthers/EatCoins%d" % i)
    for i in range(3):
        e = effect("EatItems%d" % i, [0.6, 0.9, 1, 1], 16, (0.3, 0.5), (4, 7), (0.8, 1.0, 0.1), "sounds/pickup.wav")
        kids.append(e)
        par_items.append("PoolOthers/EatItems%d" % i)
    # The air line at the flying runner's waist, where its body passes.
    comp = {"type": "HighItemsController", "heighItems": FLIGHT_Y + COIN_Y, "listCoins": coins, "listItems": items, "listParCoins": par_coins,
            "listParEatCoins": par_eat, "listParEatItems": par_items}
    return {"name": "PoolOthers", "comment": "The shared pool of air pickups and effects; it survives the scene load.",
            "components": [comp], "children": kids}


# ---------------------------------------------------------------- coin lines

def lane_blocks(rows, standby, extras_lanes=()):
    """Per lane: (z0, z1, kind, name) of what stands there."""
    out = {0: [], 1: [], 2: []}
    for z, lanes in rows:
        for li, what in enumerate(lanes):
            if what:
                length = BAR[what][0]
                if what == "TrainRamp":
                    # The train's back end is at z + 16; the ramp starts 28 before it.
                    out[li].append((z - 28, z + 16, what))
                else:
                    out[li].append((z - length / 2, z + length / 2, what))
    for z, li, what, fallback, _ in standby:
        for w in (what, fallback):
            if w:
                length = BAR[w][0]
                out[li].append((z - length / 2, z + length / 2, w))
    return out


def free_spans(blocks, length, margin=3.0):
    edges = sorted((b[0] - margin, b[1] + margin) for b in blocks)
    spans = []
    z = -length / 2 + 2
    for a, b in edges:
        if a > z:
            spans.append((z, a))
        z = max(z, b)
    if length / 2 - 2 > z:
        spans.append((z, length / 2 - 2))
    return spans


def coin_lines(code, length, rows, standby, seed):
    """The coin groups of one piece: a list of (group name, [(x, y, z)])."""
    blocks = lane_blocks(rows, standby)
    moving = {li for li in range(3) for b in blocks[li] if BAR[b[2]][1] == "moving"}
    groups = []
    # Barrier-bound lines first: arcs over low blocks, rolls under bars, ramps onto roofs.
    for li in range(3):
        x = LANES[li]
        for z0, z1, what in blocks[li]:
            how = BAR[what][1]
            zc = (z0 + z1) / 2
            # A spot that may hold either of two barriers gets no line of its own.
            swap = any(sl == li and abs(sz - zc) < 1 for sz, sl, _, _, _ in standby)
            if li in moving or swap:
                continue
            if how == "jump":
                # The jump's path: up to the top over the block and down again.
                pts = []
                for k in range(-3, 4):
                    dz = k * 2.6
                    y = COIN_Y + (JUMP_TOP - 0.4) * (1 - (dz / 8.6) ** 2)
                    pts.append((x, y, zc + dz))
                groups.append(("Arc%d" % len(groups), pts))
            elif how == "roll":
                groups.append(("Under%d" % len(groups), [(x, COIN_Y * 0.8, zc + dz) for dz in (-4, -2, 0, 2, 4)]))
            elif how == "ramp":
                # Up the ramp (31 degrees, from its foot 28 before the train's end), then along the roof.
                foot = z0 + 0.5
                pts = []
                for k in range(4):
                    zz = foot + 2.5 + k * 2.6
                    pts.append((x, 0.6 + (zz - foot) * 0.6 + COIN_Y, zz))
                for k in range(7):
                    pts.append((x, ROOF_Y + COIN_Y, z1 - 30 + k * 4.5))
                groups.append(("Roof%d" % len(groups), pts))
    # A long line along the freest lane, and a lane switch before the first standing train there.
    best = None
    for li in range(3):
        if li in moving:
            continue
        for a, b in free_spans(blocks[li], length):
            if best is None or b - a > best[2] - best[1]:
                best = (li, a, b)
    if best:
        li, a, b = best
        n = min(10, int((b - a) // STEP) + 1)
        start = a + ((b - a) - (n - 1) * STEP) / 2
        groups.append(("Line%d" % len(groups), [(LANES[li], COIN_Y, start + k * STEP) for k in range(n)]))
    for li in range(3):
        for z0, z1, what in blocks[li]:
            if BAR[what][1] != "train" or li in moving:
                continue
            for nl in (li - 1, li + 1) if li == 1 else (1,):
                if nl in moving or any(b[0] < z1 and b[1] > z0 - 16 for b in blocks[nl]):
                    continue
                pts = [(LANES[li], COIN_Y, z0 - 16), (LANES[li], COIN_Y, z0 - 12),
                       ((LANES[li] + LANES[nl]) / 2, COIN_Y, z0 - 8)]
                pts += [(LANES[nl], COIN_Y, z) for z in frange(z0 - 4, min(z1, length / 2 - 2), STEP)]
                if all(-length / 2 + 1 < p[2] < length / 2 - 1 for p in pts):
                    groups.append(("Switch%d" % len(groups), pts))
                break
    # Nothing may stick out of the piece.
    groups = [(n, [p for p in pts if -length / 2 + 1 <= p[2] <= length / 2 - 1]) for n, pts in groups]
    return [(n, pts) for n, pts in groups if pts], blocks, moving


def frange(a, b, step):
    out = []
    z = a
    while z <= b + 1e-6:
        out.append(z)
        z += step
    return out


def reachable(p, blocks, length):
    """None when a move reaches the coin at p and it is clear of every barrier; else why not."""
    x, y, z = p
    li = min(range(3), key=lambda i: abs(LANES[i] - x))
    between = abs(LANES[li] - x) > 0.5
    lanes = [li] if not between else [i for i in range(3) if abs(LANES[i] - x) <= LANE / 2 + 0.01]
    for l2 in lanes:
        for z0, z1, what in blocks[l2]:
            if z0 - COIN_R < z < z1 + COIN_R:
                how, top = BAR[what][1], BAR[what][2]
                if how == "roll":
                    if y + COIN_R > 3.1:
                        return "inside the bar of %s" % what
                elif how in ("jump", "side", "train", "moving"):
                    if y - COIN_R < top:
                        return "inside %s" % what
                elif how == "ramp":
                    if z > z1 - 32 and y - COIN_R < ROOF_Y:
                        return "inside the train of %s" % what
    if y <= GROUND_TOP:
        return None  # on the ground: a run or a roll takes it
    if y <= JUMP_TOP + RUNNER_H * 0.6:
        # Over a low block or a roof: something to stand on or jump from must be close below.
        floor = 0.0
        for l2 in lanes:
            for z0, z1, what in blocks[l2]:
                how = BAR[what][1]
                if how == "train" and z0 <= z <= z1:
                    floor = ROOF_Y
                if how == "ramp" and z0 <= z <= z1:
                    floor = max(floor, min(ROOF_Y, (z - z0) * 0.6))
        if y - floor > JUMP_TOP + RUNNER_H * 0.6:
            return "out of a jump's reach"
        # Over the bare track a coin in the air marks a jump over a block of its lane: with none
        # near, nothing explains it.
        if floor == 0.0 and not any(BAR[what][1] == "jump" and z0 - ARC_REACH <= z <= z1 + ARC_REACH
                                    for l2 in lanes for z0, z1, what in blocks[l2]):
            return "in the air over nothing (no block to jump within %.1f)" % ARC_REACH
        return None
    # On a roof: the ramp leads there.
    for l2 in lanes:
        for z0, z1, what in blocks[l2]:
            if BAR[what][1] in ("ramp", "train") and z0 <= z <= z1 and y - ROOF_Y <= JUMP_TOP + RUNNER_H * 0.6:
                return None
    return "out of reach (%.1f high)" % y


def check_piece(code, length, groups, blocks):
    for name, pts in groups:
        for p in pts:
            why = reachable(p, blocks, length)
            if why:
                raise SystemExit("citygen: piece %s, %s coin at (%.1f, %.1f, %.1f): %s" % (code, name, p[0], p[1], p[2], why))


# What each tutorial move does: the lane it leads to from lane li, and how it meets the barrier there.
GUIDE_MOVES = {"left": (-1, None), "right": (1, None), "up": (0, "jump"), "down": (0, "roll"), "board": (0, "board")}


def check_guide(code, move, lane, blocks, groups):
    """A tutorial piece: the runner's lane is barred, the prompted move gets past, and its coins lie
    on the way the move takes (so doing what the prompt says is what pays)."""
    def fail(why):
        raise SystemExit("citygen: tutorial piece %s (%s): %s" % (code, move, why))
    shift, how = GUIDE_MOVES[move]
    if not blocks[lane]:
        fail("nothing bars the runner's lane")
    to = lane + shift
    if not 0 <= to <= 2:
        fail("the move leaves the track")
    if how is None:
        if blocks[to]:
            fail("the lane the move leads to is barred")
    else:
        kinds = {BAR[w][1] for _, _, w in blocks[lane]}
        if how != "board" and kinds != {how}:
            fail("the barrier is not passed by %s (%s)" % (move, ", ".join(sorted(kinds))))
    n = sum(1 for _, pts in groups for p in pts)
    if n < 5:
        fail("too few coins (%d)" % n)
    for _, pts in groups:
        for p in pts:
            if abs(p[0] - LANES[to]) > 0.5:
                fail("a coin at x=%.1f is off the lane the move takes (%.1f)" % (p[0], LANES[to]))


def coin_objects(groups):
    out = []
    for name, pts in groups:
        kids = [{"template": "Coin", "name": "Coin%d" % i, "position": [round(v, 3) for v in p]} for i, p in enumerate(pts)]
        out.append({"name": name, "children": kids})
    return out


def power_row(kinds, length, blocks, groups):
    """The test city's pickups: each kind across all three lanes, showing for sure, on a stretch
    free in every lane; the coins of that spot give way to it."""
    out = []
    spots = []
    for kind in kinds:
        z = next((z for z in range(-int(length / 2) + 10, int(length / 2) - 10, 2)
                  if all(any(a <= z <= b for a, b in free_spans(blocks[li], length, margin=8)) for li in range(3))
                  and all(abs(z - s) > 12 for s in spots)), None)
        if z is None:
            raise ValueError("no stretch free in every lane for " + kind)
        spots.append(z)
        tpl = "Power" + kind[0].upper() + kind[1:]
        for li in range(3):
            out.append({"template": tpl, "name": "Power%d" % li, "position": [LANES[li], 0, z],
                        "overrides": [{"path": ".", "component": "ItemInformation", "fields": {"percentShow": 100}}]})
    for _, pts in groups:
        pts[:] = [p for p in pts if all(abs(p[2] - z) > 4 for z in spots)]
    groups[:] = [g for g in groups if g[1]]
    return out


def pickups_for(code, length, blocks, moving, groups, seed):
    """A power-up where it makes a choice (the lane the coins do not take), sometimes a key or a box."""
    used = {}
    for _, pts in groups:
        for x, y, z in pts:
            used.setdefault(min(range(3), key=lambda i: abs(LANES[i] - x)), []).append(z)
    out = []
    kinds = ["magnet", "jetpack", "sneaker", "xpoint", "trampoline", "hoverboard", "magnet", "jetpack", "balloon",
             "hoverbike", "sneaker", "xpoint"]
    # The bonus road is for coins: a power-up there would lift the runner off the road.
    bonus = code.startswith("X")
    for li in (seed % 3, (seed + 1) % 3, (seed + 2) % 3):
        if li in moving or bonus:
            continue
        spans = [s for s in free_spans(blocks[li], length, margin=5) if s[1] - s[0] > 6]
        for a, b in spans:
            z = round((a + b) / 2)
            if any(abs(z - uz) < 4 for uz in used.get(li, [])):
                continue
            kind = kinds[seed % len(kinds)]
            tpl = "Power" + kind[0].upper() + kind[1:]
            pct = {"balloon": 6, "hoverbike": 10, "jetpack": 28, "trampoline": 28}.get(kind, 60)
            out.append({"template": tpl, "name": "Power", "position": [LANES[li], 0, z],
                        "overrides": [{"path": ".", "component": "ItemInformation", "fields": {"percentShow": pct}}]})
            used.setdefault(li, []).append(z)
            break
        if out:
            break
    # A mission item or a challenge letter (hidden unless a mission or a challenge runs).
    goal = "MissionItem" if seed % 2 else "ChallengeLetter"
    if not bonus:
        for li in ((seed + 1) % 3, seed % 3, (seed + 2) % 3):
            if li in moving:
                continue
            spans = [s for s in free_spans(blocks[li], length, margin=5) if s[1] - s[0] > 6]
            placed = False
            for a, b in spans:
                z = round(b - 3)
                if any(abs(z - uz) < 4 for uz in used.get(li, [])):
                    continue
                out.append({"template": goal, "name": goal, "position": [LANES[li], 0, z]})
                used.setdefault(li, []).append(z)
                placed = True
                break
            if placed:
                break
    # A rare key, a mystery box and the way onto the bonus road, in other free spots.
    for tpl, pct, every in (("Key", 25, 3), ("MysteryBox", 20, 4), ("RoadBonus", 25, 5)):
        if seed % every or (bonus and tpl != "Key"):
            continue
        # The way onto the bonus road stands in the middle lane, where it is met most.
        for li in ((1, 2 - seed % 3, seed % 3) if tpl == "RoadBonus" else (2 - seed % 3, 1, seed % 3)):
            if li in moving:
                continue
            spans = [s for s in free_spans(blocks[li], length, margin=5) if s[1] - s[0] > 6]
            placed = False
            for a, b in spans:
                z = round(a + 3)
                if any(abs(z - uz) < 4 for uz in used.get(li, [])):
                    continue
                out.append({"template": tpl, "name": tpl, "position": [LANES[li], 0 if tpl == "RoadBonus" else 1.4, z],
                            "overrides": [{"path": ".", "component": "ItemInformation", "fields": {"percentShow": pct}}]})
                used.setdefault(li, []).append(z)
                placed = True
                break
            if placed:
                break
    return out


# ---------------------------------------------------------------- mission items and letters

# 5x7 dots per letter, top row first.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
}


def letter_tile(ch):
    """A letter tile: a glowing square with the letter in raised dots on both faces."""
    kids = [part("Tile", (0, 0, 0), [mr("box", (2.0, 2.4, 0.3), "#2f6fd6", emission="#0a1f4a")])]
    for r, row in enumerate(FONT[ch]):
        for c, bit in enumerate(row):
            if bit == "1":
                kids.append(part("D%d%d" % (r, c), ((c - 2) * 0.3, (3 - r) * 0.3, 0),
                                 [mr("box", (0.26, 0.26, 0.42), "#ffffff", emission="#606060")]))
    return {"name": "Letter" + ch, "position": [0, 1.6, 0], "children": kids}


def mission_models():
    star = {"name": "MissionStar", "position": [0, 1.6, 0], "children": [
        part("Core", (0, 0, 0), [mr("sphere", (1.3, 1.3, 0.4), "#ffcc1a", emission="#5a4000")]),
        part("P1", (0, 0.8, 0), [mr("cone", (0.6, 0.7, 0.3), "#ffcc1a")]),
        part("P2", (0.75, 0.25, 0), [mr("cone", (0.6, 0.7, 0.3), "#ffcc1a")], rot=(0, 0, -72)),
        part("P3", (-0.75, 0.25, 0), [mr("cone", (0.6, 0.7, 0.3), "#ffcc1a")], rot=(0, 0, 72)),
        part("P4", (0.45, -0.65, 0), [mr("cone", (0.6, 0.7, 0.3), "#ffcc1a")], rot=(0, 0, -144)),
        part("P5", (-0.45, -0.65, 0), [mr("cone", (0.6, 0.7, 0.3), "#ffcc1a")], rot=(0, 0, 144))]}
    gem = {"name": "MissionGem", "position": [0, 1.6, 0], "children": [
        part("Top", (0, 0.3, 0), [mr("cone", (1.4, 0.6, 1.4), "#35e0ff", emission="#0a3a4a")]),
        part("Bottom", (0, -0.4, 0), [mr("cone", (1.4, 1.2, 1.4), "#1fa39a")], rot=(180, 0, 0))]}
    heart = {"name": "MissionHeart", "position": [0, 1.6, 0], "children": [
        part("L", (-0.35, 0.25, 0), [mr("sphere", (0.9, 0.9, 0.5), "#ff5fa2")]),
        part("R", (0.35, 0.25, 0), [mr("sphere", (0.9, 0.9, 0.5), "#ff5fa2")]),
        part("Tip", (0, -0.35, 0), [mr("cone", (1.3, 1.0, 0.5), "#ff5fa2")], rot=(180, 0, 0))]}
    bolt = {"name": "MissionBolt", "position": [0, 1.6, 0], "children": [
        part("Up", (0.2, 0.45, 0), [mr("box", (0.4, 1.0, 0.3), "#8a5cff", emission="#2a1060")], rot=(0, 0, -25)),
        part("Down", (-0.2, -0.45, 0), [mr("box", (0.4, 1.0, 0.3), "#8a5cff", emission="#2a1060")], rot=(0, 0, -25)),
        part("Mid", (0, 0, 0), [mr("box", (0.9, 0.3, 0.3), "#8a5cff")])]}
    return [star, gem, heart, bolt]


def goal_templates():
    out = mission_models() + [letter_tile(ch) for ch in sorted(FONT)]
    # The track pickups whose look comes at each placement: a mission item and a challenge letter.
    for name, kind in (("MissionItem", "missions"), ("ChallengeLetter", "challenge")):
        out.append({"name": name, "layer": "QRX-Item", "components": [
            {"type": "BoxCollider", "size": [2.4, 2.6, 2.4], "isTrigger": True},
            {"type": "ItemInformation", "typeItem": CODE[kind], "speedRotate": 90}]})
    return out
