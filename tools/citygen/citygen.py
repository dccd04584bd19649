#!/usr/bin/env python3
"""Writes the city's track data: part, barrier and piece templates, the pool with its scenes,
the generator's camera and the track run scene. The JSON it writes is the data the game loads;
run this again after changing the layout here (python3 tools/citygen/citygen.py from the repo).

Axes: x across (lanes at -LANE, 0, +LANE), y up, z along the track (the runner looks toward +z).
A piece's origin is its centre; its ground top is y = 0.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TPL = os.path.join(ROOT, "assets", "templates", "track")
SCENES = os.path.join(ROOT, "assets", "scenes")

RENDER = True    # MeshRenderer on visual parts
PHYSICS = True   # colliders on ground, walls and barriers
LANE = 2.5       # lane width
HORN = "sounds/train_horn.wav"  # made by the sound tool at build time

LANES = [-LANE, 0.0, LANE]

# Colours that read at a glance on a small screen.
C = {
    "ballast": "#8d8479", "sleeper": "#5b4636", "rail": "#9ea6b0", "wall": "#b9b2a6", "wallTop": "#8f877b",
    "yellow": "#ffcc1a", "black": "#2a2a2e", "red": "#e8322e", "white": "#f4f4f4", "orange": "#ff7a1a",
    "blue": "#2f6fd6", "teal": "#1fa39a", "trainRed": "#d23b33", "trainYellow": "#f2b705", "window": "#27323f",
    "light": "#ffe9a8", "warn": "#ff2a2a", "grey": "#6e737a", "concrete": "#a7a9ac", "roof": "#4b5563",
    "green": "#3fae49", "bridge": "#7c5a3c", "tunnel": "#55514c", "road": "#3c3f46", "glow": "#35e0ff",
    "platform": "#d9cbb0", "lamp": "#fff4c2",
}
BUILDING_COLOURS = ["#e7a977", "#9fc3e6", "#f0d58c", "#c7a3d9", "#9ed8b5", "#e88f8f", "#b8c4cc", "#f4b6c2"]


def vec(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=(0, 0, 0), children=None, components=None, **extra):
    o = {"name": name}
    if any(pos):
        o["position"] = vec(pos)
    for k, v in extra.items():
        o[k] = v
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(kind, size, colour, center=(0, 0, 0), emission=None):
    m = {"type": "MeshRenderer", "mesh": kind, "size": vec(size), "color": C.get(colour, colour)}
    if any(center):
        m["center"] = vec(center)
    if emission:
        m["emission"] = C.get(emission, emission)
    return m


def shape(name, pos, size, colour, kind="box", emission=None, collide=False, layer=None, rotation=None):
    """A visible part; its origin is the centre of the shape."""
    comps = []
    if RENDER:
        comps.append(mesh(kind, size, colour, emission=emission))
    if PHYSICS and collide:
        comps.append({"type": "BoxCollider", "size": vec(size)})
    o = obj(name, pos, components=comps)
    if layer:
        o["layer"] = layer
    if rotation:
        o["rotation"] = vec(rotation)
    return o


def template(name, root):
    root = dict(root)
    root["name"] = name
    return root


# ---------------------------------------------------------------- parts

def track_bed(length):
    kids = [shape("Ballast", (0, -0.25, 0), (LANE * 3 + 1.8, 0.5, length), "ballast", collide=True, layer="QRX-Terrain")]
    for li, x in enumerate(LANES):
        kids.append(shape("RailL%d" % li, (x - 0.72, 0.08, 0), (0.12, 0.16, length), "rail"))
        kids.append(shape("RailR%d" % li, (x + 0.72, 0.08, 0), (0.12, 0.16, length), "rail"))
    n = int(length / 1.6)
    sleepers = []
    for i in range(n):
        z = -length / 2 + 0.8 + i * 1.6
        sleepers.append(shape("S%d" % i, (0, 0.02, z), (LANE * 3 - 0.3, 0.05, 0.45), "sleeper"))
    kids.append(obj("Sleepers", children=sleepers))
    # Side walls: a swipe outward from an outer lane runs into them.
    wx = LANE * 1.5 + 0.6
    kids.append(shape("SideWallL", (-wx, 0.6, 0), (0.4, 1.2, length), "wall", collide=True, layer="QRX-Terrain"))
    kids.append(shape("SideWallR", (wx, 0.6, 0), (0.4, 1.2, length), "wall", collide=True, layer="QRX-Terrain"))
    kids.append(shape("SideTopL", (-wx, 1.25, 0), (0.5, 0.1, length), "wallTop"))
    kids.append(shape("SideTopR", (wx, 1.25, 0), (0.5, 0.1, length), "wallTop"))
    return template("TrackBed%d" % length, obj("TrackBed", children=kids))


def building(idx, width, depth, height, colour):
    kids = [shape("Body", (0, height / 2, 0), (width, height, depth), colour)]
    # Window bands facing the track (+x side is the track for a left building; both sides drawn).
    floors = int(height // 3)
    for f in range(floors):
        y = 2.0 + f * 3.0
        kids.append(shape("Win%d" % f, (0, y, 0), (width + 0.06, 1.0, depth * 0.8), "window"))
    kids.append(shape("Roof", (0, height + 0.2, 0), (width + 0.4, 0.4, depth + 0.4), "roof"))
    return template("Building%d" % idx, obj("Building", children=kids))


def lamp_post():
    return template("LampPost", obj("LampPost", children=[
        shape("Pole", (0, 2.0, 0), (0.15, 4.0, 0.15), "grey", kind="cylinder"),
        shape("Head", (0, 4.1, 0), (0.5, 0.25, 0.5), "lamp", emission="lamp"),
    ]))


def tree():
    return template("Tree", obj("Tree", children=[
        shape("Trunk", (0, 1.0, 0), (0.3, 2.0, 0.3), "bridge", kind="cylinder"),
        shape("Crown", (0, 2.8, 0), (1.8, 1.8, 1.8), "green", kind="sphere"),
    ]))


def platform(length):
    x = LANE * 1.5 + 2.2
    kids = []
    for side, sx in (("L", -1), ("R", 1)):
        kids.append(shape("Deck" + side, (sx * x, 0.55, 0), (3.0, 1.1, length), "platform"))
        kids.append(shape("Edge" + side, (sx * (x - 1.45), 1.12, 0), (0.12, 0.04, length), "yellow"))
        kids.append(shape("Canopy" + side, (sx * (x + 0.3), 4.2, 0), (3.4, 0.2, length * 0.8), "teal"))
        for i in range(3):
            z = -length * 0.3 + i * length * 0.3
            kids.append(shape("Pillar%s%d" % (side, i), (sx * (x + 1.2), 2.6, z), (0.25, 3.2, 0.25), "grey"))
    return template("Platform%d" % length, obj("Platform", children=kids))


def bridge():
    h = 7.0
    return template("BridgeOver", obj("Bridge", children=[
        shape("Deck", (0, h, 0), (LANE * 3 + 9, 0.8, 5), "bridge", collide=True, layer="QRX-Terrain"),
        shape("RailingN", (0, h + 0.8, -2.3), (LANE * 3 + 9, 0.8, 0.15), "white"),
        shape("RailingS", (0, h + 0.8, 2.3), (LANE * 3 + 9, 0.8, 0.15), "white"),
        shape("PierL", (-(LANE * 1.5 + 2.5), h / 2, 0), (1.2, h, 3), "concrete"),
        shape("PierR", (LANE * 1.5 + 2.5, h / 2, 0), (1.2, h, 3), "concrete"),
    ]))


def tunnel_portal():
    # High enough for the chase camera to pass under the roof.
    w = LANE * 3 + 3.0
    return template("TunnelPortal", obj("Portal", children=[
        shape("Face", (0, 10.0, 0), (w + 6, 4.8, 1.5), "tunnel"),
        shape("PostL", (-(w / 2 + 1.5), 3.8, 0), (3, 7.6, 1.5), "tunnel"),
        shape("PostR", (w / 2 + 1.5, 3.8, 0), (3, 7.6, 1.5), "tunnel"),
        shape("Stripe", (0, 7.9, -0.8), (w, 0.4, 0.1), "yellow"),
        shape("Hill", (0, 13, 6), (w + 20, 8, 12), "green"),
    ]))


def tunnel_roof(length):
    w = LANE * 3 + 3.0
    kids = [
        # Solid, so the runner's look upward finds a roof and keeps the head start locked.
        shape("Roof", (0, 7.9, 0), (w, 0.6, length), "tunnel", collide=True, layer="QRX-Terrain"),
        shape("WallL", (-w / 2, 3.8, 0), (0.6, 7.6, length), "tunnel"),
        shape("WallR", (w / 2, 3.8, 0), (0.6, 7.6, length), "tunnel"),
    ]
    for i in range(int(length // 8)):
        z = -length / 2 + 4 + i * 8
        kids.append(shape("Light%d" % i, (0, 7.55, z), (0.8, 0.1, 1.6), "lamp", emission="lamp"))
    return template("TunnelRoof%d" % length, obj("TunnelRoof", children=kids))


def bonus_road(length):
    kids = [
        shape("Deck", (0, -0.25, 0), (LANE * 3 + 1.4, 0.5, length), "road", collide=True, layer="QRX-Terrain"),
        shape("GlowL", (-(LANE * 1.5 + 0.55), 0.06, 0), (0.2, 0.12, length), "glow", emission="glow"),
        shape("GlowR", (LANE * 1.5 + 0.55, 0.06, 0), (0.2, 0.12, length), "glow", emission="glow"),
    ]
    for li, x in enumerate(LANES[:-1]):
        kids.append(shape("Lane%d" % li, (x + LANE / 2, 0.02, 0), (0.1, 0.04, length), "white"))
    for i in range(int(length // 10)):
        z = -length / 2 + 5 + i * 10
        kids.append(shape("PylonL%d" % i, (-(LANE * 1.5 + 0.6), -6, z), (0.6, 12, 0.6), "grey"))
        kids.append(shape("PylonR%d" % i, (LANE * 1.5 + 0.6, -6, z), (0.6, 12, 0.6), "grey"))
    return template("BonusRoad%d" % length, obj("BonusRoad", children=kids))


# ---------------------------------------------------------------- barriers

def collider(size, typeBarrier=0, typeFalling=1, centre=None, supportSkis=False, wallLeft=False, wallRight=False,
             neverDestroy=False, name="Col"):
    """The contact box: its scale is its size and its position its centre, as the runner expects."""
    w, h, l = size
    info = {"type": "BarrierInformation", "typeBarrier": typeBarrier, "typeFalling": typeFalling, "parentBarrier": "."}
    if supportSkis:
        info["supportSkis"] = True
    if wallLeft:
        info["isWallLeft"] = True
    if wallRight:
        info["isWallRight"] = True
    if neverDestroy:
        info["neverDestroy"] = True
    comps = [info]
    if PHYSICS:
        comps.insert(0, {"type": "BoxCollider", "size": [1, 1, 1]})
    return {"name": name, "position": vec(centre or (0, h / 2, 0)), "scale": vec(size), "layer": "QRX-Barrier",
            "components": comps}


def barrier(name, length, parts, cols, ctrl=None):
    c = {"type": "BarrierController", "lengthBarrier": length}
    c.update(ctrl or {})
    return template(name, obj(name, components=[c], children=cols + parts))


def barriers():
    out = []
    # Jump over: a low striped block.
    out.append(barrier("BarLowBlock", 0.8, [
        shape("Base", (0, 0.3, 0), (2.2, 0.6, 0.8), "yellow"),
        shape("Band", (0, 0.75, 0), (2.2, 0.3, 0.8), "black"),
        shape("Top", (0, 0.95, 0), (2.2, 0.1, 0.8), "yellow"),
    ], [collider((2.2, 1.0, 0.8), 0, 0)]))
    # Roll under: a red and white bar on two posts, open below 1.5.
    out.append(barrier("BarHighBar", 0.5, [
        shape("PostL", (-1.05, 1.25, 0), (0.15, 2.5, 0.15), "grey"),
        shape("PostR", (1.05, 1.25, 0), (0.15, 2.5, 0.15), "grey"),
        shape("BarRed", (-0.55, 2.0, 0), (1.0, 0.7, 0.3), "red"),
        shape("BarWhite", (0.45, 2.0, 0), (0.8, 0.7, 0.3), "white"),
    ], [collider((2.2, 1.0, 0.3), 0, 1, centre=(0, 2.05, 0))]))
    # Neither: a full-height block, change lane.
    out.append(barrier("BarFullBlock", 1.2, [
        shape("Body", (0, 1.6, 0), (2.2, 3.2, 1.2), "orange"),
        shape("Stripe", (0, 2.4, -0.62), (2.2, 0.4, 0.05), "white"),
        shape("Stripe2", (0, 1.2, -0.62), (2.2, 0.4, 0.05), "white"),
    ], [collider((2.2, 3.2, 1.2), 1, 1)]))
    # Slows the runner: a cluster of cones and a sawhorse.
    out.append(barrier("BarSlowCones", 1.6, [
        shape("Cone1", (-0.7, 0.4, -0.4), (0.6, 0.8, 0.6), "orange", kind="cone"),
        shape("Cone2", (0.1, 0.4, 0.3), (0.6, 0.8, 0.6), "orange", kind="cone"),
        shape("Cone3", (0.8, 0.4, -0.3), (0.6, 0.8, 0.6), "orange", kind="cone"),
        shape("Horse", (0, 0.7, 0.6), (2.0, 0.25, 0.12), "white"),
    ], [collider((2.2, 0.9, 1.6), 3, 3)]))
    # A construction wall panel in a lane.
    out.append(barrier("BarWall", 4.0, [
        shape("Panel", (0, 1.5, 0), (2.3, 3.0, 4.0), "blue"),
        shape("Cap", (0, 3.1, 0), (2.4, 0.2, 4.1), "yellow"),
    ], [collider((2.3, 3.0, 4.0), 1, 2)]))

    def train(name, length, colour, moving):
        parts = [
            shape("Body", (0, 1.9, 0), (2.3, 3.0, length), colour),
            shape("Skirt", (0, 0.3, 0), (2.1, 0.6, length - 0.6), "black"),
            shape("Roof", (0, 3.5, 0), (2.1, 0.2, length - 0.4), "grey"),
            shape("Windows", (0, 2.5, 0), (2.36, 0.8, length * 0.85), "window"),
            shape("FrontGlass", (0, 2.6, -length / 2 - 0.02), (1.9, 0.9, 0.06), "window"),
            shape("Stripe", (0, 1.4, 0), (2.36, 0.25, length), "white"),
        ]
        cols = [collider((2.3, 3.6, length), 0, 0 if moving else 1, supportSkis=True)]
        ctrl = {}
        if moving:
            lights = obj("Lights", children=[
                shape("LampL", (-0.7, 1.1, -length / 2 - 0.05), (0.35, 0.35, 0.1), "warn", emission="warn"),
                shape("LampR", (0.7, 1.1, -length / 2 - 0.05), (0.35, 0.35, 0.1), "warn", emission="warn"),
            ], active=False)
            parts.append(lights)
            parts.append(shape("HeadLamp", (0, 1.0, -length / 2 - 0.05), (0.5, 0.3, 0.08), "light", emission="light"))
            ctrl = {"speedMove": -0.18, "farMoreHide": 10, "listLights": "Lights", "percentPlay": 100,
                    "distancePlay": 70}
            if HORN:
                ctrl["audioHorn"] = HORN
        return barrier(name, length, parts, cols, ctrl)

    out.append(train("TrainStand12", 12, "teal", False))
    out.append(train("TrainStand20", 20, "trainRed", False))
    out.append(train("TrainMoving12", 12, "trainYellow", True))
    out.append(train("TrainMoving20", 20, "blue", True))

    # A ramp up onto a standing train's roof: one can stand on both.
    ramp_len = 6.0
    t_len = 16.0
    out.append(barrier("TrainRamp", ramp_len + t_len, [
        shape("Ramp", (0, 1.8, -t_len / 2 - ramp_len / 2), (2.3, 0.3, 6.6), "yellow", rotation=(-31, 0, 0)),
        shape("RampLegs", (0, 0.8, -t_len / 2 - 1.2), (2.0, 1.6, 0.3), "grey"),
        shape("Body", (0, 1.9, ramp_len / 2 - ramp_len / 2), (2.3, 3.0, t_len), "green"),
        shape("Roof", (0, 3.5, 0), (2.1, 0.2, t_len - 0.4), "grey"),
        shape("Windows", (0, 2.5, 0), (2.36, 0.8, t_len * 0.85), "window"),
    ], [
        collider((2.3, 3.6, t_len), 2, 1, supportSkis=True, neverDestroy=True),
        dict(collider((2.3, 0.3, 6.6), 2, 0, centre=(0, 1.8, -t_len / 2 - ramp_len / 2), neverDestroy=True, name="RampCol"),
             rotation=[-31, 0, 0]),
    ]))
    # Tunnel markers: invisible pickups the runner passes through.
    for kind, code in (("TunnelStartMarker", 18), ("TunnelEndMarker", 19)):
        comps = [{"type": "ItemInformation", "typeItem": code}]
        if PHYSICS:
            comps.insert(0, {"type": "BoxCollider", "size": [LANE * 3, 4, 1], "isTrigger": True})
        out.append(template(kind, obj(kind, components=comps, layer="QRX-Item")))
    return out


# ---------------------------------------------------------------- pieces

# One row across the lanes: (z offset, [what stands in lanes -1, 0, +1]) with None for free.
def piece(code, length, rows=(), sides="city", alts=None, percent=0, menu=True, standby=(), extras=(), bed=None,
          seed=0, decor=()):
    disp = []
    inst = []
    n = 0
    for z, lanes in rows:
        for li, what in enumerate(lanes):
            if not what:
                continue
            n += 1
            o = {"template": what, "name": "%s_%d" % (what, n), "position": vec((LANES[li], 0, z))}
            disp.append(o)
    for z, li, what, fallback, percent_show in standby:
        # A barrier that sometimes gives way to a stand-by object (an instead of the piece).
        n += 1
        fb_name = "%s_alt%d" % (fallback, n) if fallback else "Nothing%d" % n
        if fallback:
            inst.append({"template": fallback, "name": fb_name, "position": vec((LANES[li], 0, z))})
        else:
            inst.append(obj(fb_name, (LANES[li], 0, z)))
        disp.append({"template": what, "name": "%s_%d" % (what, n), "position": vec((LANES[li], 0, z)),
                     "overrides": [{"path": ".", "component": "BarrierController",
                                    "fields": {"percentShow": percent_show, "objectOther": "StandBy/" + fb_name}}]})
    for e in extras:
        disp.append(e)
    kids = [{"template": bed or ("TrackBed%d" % length)}]
    kids.append(obj("Sides", children=side_dressing(sides, length, seed) + list(decor)))
    kids.append(obj("Barriers", children=disp))
    kids.append(obj("StandBy", children=inst))
    far = far_row(sides, length, seed)
    if far:
        kids.append(obj("FarRow", children=far))
    kids.append(obj("Coins"))
    kids.append(obj("CoinsOff"))
    info = {"type": "TerrainInformation", "codeTerrain": code, "lengthTerrain": length, "supportMenu": menu,
            "containDisplays": "Barriers", "containInsteads": "StandBy", "coinDisplays": "Coins",
            "coinInsteads": "CoinsOff"}
    if far:
        info["objectTwoSide"] = "FarRow"  # hidden at the lowest effects level
    if alts:
        info["listTerrainRan"] = alts
        info["percentRan"] = percent
    return template("Piece" + code, obj("Piece" + code, components=[info], children=kids))


def far_row(kind, length, seed):
    """Taller blocks behind the first row: depth for the skyline, dropped on slow phones."""
    if kind not in ("city", "works"):
        return []
    out = []
    z = -length / 2 + 4
    i = 0
    while z < length / 2 - 6:
        for sx, side in ((-1, "L"), (1, "R")):
            bi = (seed * 5 + i * 3 + (0 if sx < 0 else 1)) % 8
            out.append({"template": "Building%d" % bi, "name": "F%s%d" % (side, i),
                        "position": vec((sx * (LANE * 1.5 + 16 + (i % 2) * 3), 0, z)), "scale": [1.2, 1.6, 1.2]})
        z += 12
        i += 1
    return out


def side_dressing(kind, length, seed):
    out = []
    if kind in ("city", "station", "works"):
        z = -length / 2
        i = 0
        while z < length / 2 - 4:
            w = 7 + ((seed + i) % 3) * 2
            d = min(8 + ((seed * 3 + i) % 4) * 2, length / 2 - z)
            for sx, side in ((-1, "L"), (1, "R")):
                bi = (seed + i * 2 + (0 if sx < 0 else 1)) % 8
                x = sx * (LANE * 1.5 + 1.4 + w / 2 + (3.0 if kind == "station" else 0))
                out.append({"template": "Building%d" % bi, "name": "B%s%d" % (side, i),
                            "position": vec((x, 0, z + d / 2))})
            z += d + 1.5
            i += 1
        for j in range(int(length // 15)):
            zz = -length / 2 + 7.5 + j * 15
            out.append({"template": "LampPost", "name": "LampL%d" % j, "position": vec((-(LANE * 1.5 + 1.0), 0, zz))})
            out.append({"template": "LampPost", "name": "LampR%d" % j, "position": vec((LANE * 1.5 + 1.0, 0, zz))})
    if kind == "station":
        out.append({"template": "Platform%d" % length, "name": "Platform"})
    if kind == "park":
        for j in range(int(length // 6)):
            zz = -length / 2 + 3 + j * 6
            out.append({"template": "Tree", "name": "TreeL%d" % j, "position": vec((-(LANE * 1.5 + 3 + (j % 2) * 2), 0, zz))})
            out.append({"template": "Tree", "name": "TreeR%d" % j, "position": vec((LANE * 1.5 + 3 + ((j + 1) % 2) * 2, 0, zz))})
    return out


LB, HB, FB, SC, WL = "BarLowBlock", "BarHighBar", "BarFullBlock", "BarSlowCones", "BarWall"
TS12, TS20, TM12, TM20, RAMP = "TrainStand12", "TrainStand20", "TrainMoving12", "TrainMoving20", "TrainRamp"


def pieces():
    p = []
    # Open city straights.
    p.append(piece("S01", 40, [(-6, [None, LB, None]), (10, [HB, None, LB])], alts=["S05", "S06"], percent=30, seed=1))
    p.append(piece("S02", 40, [(-4, [LB, None, FB]), (12, [None, HB, None])], seed=2))
    p.append(piece("S03", 40, [(-8, [FB, LB, None]), (8, [None, FB, HB])], alts=["S07"], percent=25, seed=3))
    p.append(piece("S04", 30, [(0, [HB, HB, None])], sides="park", seed=4))
    p.append(piece("S05", 40, [(-10, [None, SC, None]), (6, [LB, None, LB])], seed=5))
    p.append(piece("S06", 40, [(-2, [HB, LB, HB])], alts=["S01"], percent=20, seed=6))
    p.append(piece("S07", 30, [(4, [None, None, FB])], sides="park", seed=7))
    p.append(piece("S08", 40, [(-10, [LB, FB, None]), (10, [None, LB, SC])],
                   standby=[(0, 2, HB, LB, 50)], seed=8))
    # Trains standing and driving toward the runner.
    p.append(piece("T01", 50, [(-2, [TS20, None, None]), (14, [None, LB, None])], alts=["T04"], percent=35, seed=9))
    p.append(piece("T02", 50, [(0, [None, TS20, TS12])], seed=10))
    p.append(piece("T03", 50, [(8, [None, None, TM12]), (-12, [HB, None, None])], seed=11))
    p.append(piece("T04", 50, [(0, [TS12, None, TS20])],
                   standby=[(24, 1, TM12, TS12, 60)], seed=12))
    p.append(piece("T05", 60, [(10, [TM20, None, None]), (-10, [None, None, TS20])], alts=["T06"], percent=30, seed=13))
    p.append(piece("T06", 60, [(0, [TS20, TS20, None]), (18, [None, None, LB])], seed=14))
    # Ramps up onto the trains' roofs.
    p.append(piece("R01", 50, [(4, [TS20, RAMP, TS20])], seed=15))
    p.append(piece("R02", 50, [(6, [None, TS20, RAMP]), (-16, [LB, None, None])], seed=16))
    p.append(piece("R03", 50, [(2, [RAMP, None, TS12])], seed=17))
    # Works: walls and slow cones.
    p.append(piece("W01", 40, [(-6, [WL, None, SC]), (12, [None, WL, None])], sides="works", seed=18))
    p.append(piece("W02", 40, [(0, [SC, SC, None]), (14, [None, None, WL])], alts=["W03"], percent=30, sides="works", seed=19))
    p.append(piece("W03", 40, [(-8, [None, WL, WL]), (10, [SC, None, None])], sides="works", seed=20))
    # Bridges over the track.
    bridge = {"template": "BridgeOver", "name": "Bridge"}
    p.append(piece("B01", 40, [(-10, [None, LB, None]), (12, [HB, None, HB])], decor=[dict(bridge, position=[0, 0, 0])], seed=21))
    p.append(piece("B02", 40, [(6, [FB, None, LB])], decor=[dict(bridge, position=[0, 0, -8])], sides="park", seed=22))
    p.append(piece("B03", 40, [(-4, [None, TS12, None])], decor=[dict(bridge, position=[0, 0, 10])], seed=23))
    # Stations with platforms.
    p.append(piece("P01", 50, [(-8, [None, LB, None]), (12, [TS12, None, None])], sides="station", seed=24))
    p.append(piece("P02", 50, [(0, [None, None, TS20]), (16, [HB, LB, None])], sides="station", seed=25))
    p.append(piece("P03", 50, [(6, [TM12, None, None])], sides="station", alts=["P01"], percent=40, seed=26))
    # Tunnels: entry with its marker, inside, exit with its marker. The menu never stands inside.
    portal_in = [{"template": "TunnelPortal", "name": "Portal", "position": [0, 0, 0]},
                 {"template": "TunnelRoof20", "name": "Inside", "position": [0, 0, 10.75]}]
    marker_in = {"template": "TunnelStartMarker", "name": "StartMarker", "position": [0, 1.5, 1]}
    marker_out = {"template": "TunnelEndMarker", "name": "EndMarker", "position": [0, 1.5, -1]}
    p.append(dict_add_children(piece("N1", 40, [(-10, [None, LB, None]), (12, [HB, None, LB])], extras=[marker_in],
                                     seed=27), portal_in))
    p.append(dict_add_children(piece("N2", 40, [(-6, [LB, HB, None]), (10, [None, TS12, None])], sides="none",
                                     menu=False, seed=28),
                               [{"template": "TunnelRoof40", "name": "Inside"}]))
    p.append(dict_add_children(piece("N3", 40, [(8, [None, None, HB])], extras=[marker_out], menu=False, seed=29),
                               [{"template": "TunnelRoof20", "name": "Inside", "position": [0, 0, -10.75]},
                                {"template": "TunnelPortal", "name": "Portal", "position": [0, 0, -0.5],
                                 "rotation": [0, 180, 0]}]))
    # The bonus road: raised, glowing, few barriers.
    bonus_rows = [
        [(0, [None, LB, None])], [(-8, [HB, None, None]), (8, [None, None, LB])], [], [(4, [None, FB, None])],
        [(-6, [LB, None, LB])], [(6, [None, HB, None])],
    ]
    for i, rows in enumerate(bonus_rows):
        p.append(piece("X%02d" % (i + 1), 40, rows, sides="none", bed="BonusRoad40", seed=40 + i,
                       alts=["X03"] if i == 0 else None, percent=25 if i == 0 else 0))
    return p


def dict_add_children(tpl, extra):
    for c in tpl["children"]:
        if c.get("name") == "Sides":
            c.setdefault("children", []).extend(extra)
    return tpl


SCENES_LIST = [
    # 0: downtown
    ["S01", "S02", "T01", "S03", "W01", "T02", "B01", "S04", "R01", "T03", "S05", "P01", "S06", "T04", "N1", "N2",
     "N3", "S07", "T05", "S08"],
    # 1: rail yard
    ["T01", "T02", "S02", "T05", "R02", "T06", "S08", "T03", "W02", "R03", "S01", "T04", "P02", "T05", "S03", "T06",
     "W03", "S06"],
    # 2: tunnels and bridges
    ["S04", "B02", "N1", "N2", "N2", "N3", "S05", "B03", "T02", "N1", "N2", "N3", "W03", "S06", "B01", "T03", "S01",
     "S07"],
    # 3: the station quarter
    ["P01", "P02", "S07", "T06", "P03", "R01", "S08", "W01", "T01", "P01", "S02", "B01", "P02", "T04", "S03", "W02"],
    # 4, 5: bonus roads
    ["X01", "X02", "X03", "X04", "X05", "X06", "X02", "X03", "X01", "X04", "X06", "X05"],
    ["X02", "X01", "X04", "X03", "X06", "X05", "X01", "X02", "X05", "X04", "X03", "X06", "X01", "X02"],
]


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    parts = [track_bed(L) for L in (30, 40, 50, 60)]
    parts += [building(i, 6, 8, 9 + (i % 4) * 4, BUILDING_COLOURS[i]) for i in range(8)]
    parts += [lamp_post(), tree(), bridge(), tunnel_portal(), tunnel_roof(20), tunnel_roof(40), platform(50),
              bonus_road(40)]
    write(os.path.join(TPL, "parts.json"), {"templates": parts})
    write(os.path.join(TPL, "barriers.json"), {"templates": barriers()})
    ps = pieces()
    write(os.path.join(TPL, "pieces.json"), {"templates": ps})
    pool = template("TrackPool", obj("TrackPool", comment=(
        "The pool of every track piece. Put it in the loading scene: it publishes itself as Modules.poolTerrains, "
        "survives the scene change, and builds one piece per physics step after CallStart (progress GetPercent)."),
        components=[{
        "type": "CreatePoolTerrains",
        "listTypeTerrain": [t["name"] for t in ps],
        "listSceneTerrain": [{"listTerrain": s} for s in SCENES_LIST],
    }]))
    camera_comps = [{
        "type": "TerrainController", "listIndexScenesNormal": [0, 1, 2, 3], "listIndexScenesBonus": [4, 5],
        "maxShowTerrainFront": 4, "maxShowTerrainBack": 4, "numEditSpeed": 16, "pointBySpeed": 0.5,
        "timeChangeSpeed": 2, "stepSpeedMove": 0.01, "destanShowMore": 15,
    }]
    if RENDER:
        camera_comps.insert(0, {"type": "Camera", "fov": 60, "near": 0.3, "far": 200, "isMain": True})
    cam = template("TrackMainCamera", obj("MainCamera", (0, 5.6, -8.5), components=camera_comps, rotation=[17, 0, 0],
                                          comment=("The main camera with the track generator. Use it in the main "
                                                   "scene as {\"template\": \"TrackMainCamera\", \"name\": "
                                                   "\"MainCamera\"} and add the page behaviours there.")))
    write(os.path.join(TPL, "pool.json"), {"templates": [pool, cam]})
    scene = {"objects": [
        {"name": "TrackRun", "components": [
            {"type": "TrackRunDriver", "poolTerrains": "TrackPool", "terrain": "MainCamera", "speedGame": 3,
             "secondsPerScene": 8, "bonusEvery": 3},
            {"type": "RunReport"}]},
        {"template": "TrackPool"},
        {"template": "TrackMainCamera", "name": "MainCamera"},
    ]}
    if RENDER:
        scene["objects"].append({"name": "Sun", "components": [{
            "type": "Light", "direction": [0.55, -0.9, 0.3], "color": "#fff3dc", "intensity": 0.85,
            "ambient": "#8fa6c4", "groundAmbient": "#6f665c"}]})
        scene["objects"].append({"name": "World", "components": [
            {"type": "WorldLook", "fog": True, "fogColor": "#d7e9f5", "fogStart": 50, "fogEnd": 170,
             "skyTop": "#2f72d0", "skyHorizon": "#d7e9f5", "skyBottom": "#d7e9f5", "cloudAmount": 0.5},
            {"type": "CurvedWorld", "bendX": -0.0008, "bendY": 0.0016}]})
    write(os.path.join(SCENES, "trackrun.json"), scene)
    print("pieces", len(ps), "parts", len(parts))


if __name__ == "__main__":
    main()
