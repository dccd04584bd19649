#!/usr/bin/env python3
"""Writes the city's track data: part, barrier and piece templates, the pool with its scenes,
the generator's camera and the track run scene. The JSON it writes is the data the game loads;
run this again after changing the layout here (python3 tools/citygen/citygen.py from the repo).

Axes: x across (lanes at -LANE, 0, +LANE), y up, z along the track (the runner looks toward +z).
A piece's origin is its centre; its ground top is y = 0.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import items  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TPL = os.path.join(ROOT, "assets", "templates", "track")
SCENES = os.path.join(ROOT, "assets", "scenes")
ANIM = os.path.join(ROOT, "assets", "anim")

RENDER = True    # MeshRenderer on visual parts
PHYSICS = True   # colliders on ground, walls and barriers
LANE = 5.0       # lane width: the runner steps 5 units a lane
HORN = "sounds/train_horn.wav"  # made by the sound tool at build time
# Long boxes are cut into cells to follow the curved world's bend. The city is drawn at twice the
# engine's usual size with half its bend, so cells twice as long bend as smoothly (and cost as
# many triangles as before).
BEND_CELL = 16

LANES = [-LANE, 0.0, LANE]
# Centre line of the side walls: their inner face (x = 8.3) stops a move toward lane 2 (x = 10)
# well inside the world bounds (|x| <= 10).
WALL_X = LANE * 1.5 + 1.2

# Colours that read at a glance on a small screen.
C = {
    "ballast": "#8d8479", "sleeper": "#5b4636", "rail": "#9ea6b0", "wall": "#b9b2a6", "wallTop": "#8f877b",
    "yellow": "#ffcc1a", "black": "#2a2a2e", "red": "#e8322e", "white": "#f4f4f4", "orange": "#ff7a1a",
    "blue": "#2f6fd6", "teal": "#1fa39a", "trainRed": "#d23b33", "trainYellow": "#f2b705", "window": "#27323f",
    "light": "#ffe9a8", "warn": "#ff2a2a", "grey": "#6e737a", "concrete": "#a7a9ac", "roof": "#4b5563",
    "green": "#3fae49", "bridge": "#7c5a3c", "tunnel": "#55514c", "road": "#3c3f46", "glow": "#35e0ff",
    "platform": "#d9cbb0", "lamp": "#fff4c2", "parapet": "#dfe8f2", "haze": "#a9bfd4", "pink": "#ff5fa2",
    "violet": "#8a5cff", "lampPole": "#3d434b", "tunnelWall": "#7b746a", "tunnelRoof": "#3f3c39",
    "tunnelRib": "#5e5850", "ground": "#8b8478", "pavement": "#b5ada0",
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


def mesh(kind, size, colour, center=(0, 0, 0), emission=None, hide=None):
    m = {"type": "MeshRenderer", "mesh": kind, "size": vec(size), "color": C.get(colour, colour)}
    if any(center):
        m["center"] = vec(center)
    if emission:
        m["emission"] = C.get(emission, emission)
    if hide:
        m["hideFaces"] = hide
    if kind in ("box", "plane") and max(abs(size[0]), abs(size[2])) > 8:
        m["bendCell"] = BEND_CELL
    return m


def shape(name, pos, size, colour, kind="box", emission=None, collide=False, layer=None, rotation=None, hide=None):
    """A visible part; its origin is the centre of the shape. hide: box faces that are never seen
    (covered by another part), left out of the drawing; the collider keeps the whole box."""
    comps = []
    if RENDER:
        comps.append(mesh(kind, size, colour, emission=emission, hide=hide))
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

def track_bed(length, solid=True):
    """solid: with the colliders the runner needs and the fence lamps (False: drawn parts only)."""
    # Undersides on the ground or in the ballast are never seen (the camera stays above the bed):
    # left out of the meshes, the colliders keep their boxes.
    kids = [shape("Ballast", (0, -0.5, 0), (LANE * 3 + 3.6, 1.0, length), "ballast", collide=solid, layer="QRX-Terrain",
                  hide="-y")]
    for li, x in enumerate(LANES):
        kids.append(shape("RailL%d" % li, (x - 1.44, 0.16, 0), (0.24, 0.32, length), "rail", hide="-y"))
        kids.append(shape("RailR%d" % li, (x + 1.44, 0.16, 0), (0.24, 0.32, length), "rail", hide="-y"))
    n = int(length / 3.2)
    sleepers = []
    for i in range(n):
        z = -length / 2 + 1.6 + i * 3.2
        sleepers.append(shape("S%d" % i, (0, 0.04, z), (LANE * 3 - 0.6, 0.1, 0.9), "sleeper"))
    kids.append(obj("Sleepers", children=sleepers))
    # Side walls: a swipe outward from an outer lane (toward lane 2, x = 10) runs into them.
    wx = WALL_X
    kids.append(shape("SideWallL", (-wx, 1.2, 0), (0.8, 2.4, length), "wall", collide=solid, layer="QRX-Terrain",
                      hide="+y -y"))
    kids.append(shape("SideWallR", (wx, 1.2, 0), (0.8, 2.4, length), "wall", collide=solid, layer="QRX-Terrain",
                      hide="+y -y"))
    kids.append(shape("SideTopL", (-wx, 2.5, 0), (1.0, 0.2, length), "wallTop"))
    kids.append(shape("SideTopR", (wx, 2.5, 0), (1.0, 0.2, length), "wallTop"))
    if solid:
        kids.append(obj("Lamps", children=fence_lamps(length, wx, 2.6, every=25)))
    return template("TrackBed%d" % length, obj("TrackBed", children=kids))


def fence_lamps(length, x, top, every=20):
    """Small lamps along both tops of a wall or parapet, each changing colour on its own timer."""
    out = []
    for j in range(int(length // every)):
        z = -length / 2 + every / 2 + j * every
        for sx, side in ((-1, "L"), (1, "R")):
            out.append({"template": "FenceLamp", "name": "Fence%s%d" % (side, j), "position": vec((sx * x, top + 0.3, z))})
    return out


def signal_post(length, seed):
    """One signal a piece, on a wall top near the piece's start, on the side the seed picks."""
    sx = -1 if seed % 2 else 1
    return {"template": "SignalPost", "name": "Signal", "position": vec((sx * WALL_X, 2.6, -length / 2 + 6))}


def building(idx, width, depth, height, colour):
    # The roof covers the top and the street the bottom: drawn, they would only cost fill.
    kids = [shape("Body", (0, height / 2, 0), (width, height, depth), colour, hide="+y -y")]
    # Window bands facing the track (+x side is the track for a left building; both sides drawn).
    # Only the two faces on the walls show; the rest of the band lies inside the body.
    floors = int(height // 6)
    for f in range(floors):
        y = 4.0 + f * 6.0
        kids.append(shape("Win%d" % f, (0, y, 0), (width + 0.12, 2.0, depth * 0.8), "window", hide="+y -y +z -z"))
    kids.append(shape("Roof", (0, height + 0.4, 0), (width + 0.8, 0.8, depth + 0.8), "roof"))
    return template("Building%d" % idx, obj("Building", children=kids))


def lamp_post():
    # A dark hood over the track with the light only on its underside: a lit block at the top of
    # the pole read as a white slab wherever it passed behind the HUD. The hood reaches toward +x
    # (the track for a lamp on the left; the right one is turned round).
    pole = shape("Pole", (0, 4.0, 0), (0.3, 8.0, 0.3), "lampPole", kind="cylinder")
    pole["components"][0]["segments"] = 10  # thin: ten sides read round (five far off) and pay for the hood
    return template("LampPost", obj("LampPost", children=[
        pole,
        shape("Hood", (0.8, 8.1, 0), (2.0, 0.35, 0.7), "lampPole"),
        shape("Lens", (1.2, 7.88, 0), (1.1, 0.1, 0.46), "lamp", emission="lamp", hide="+y -x +x -z +z"),
    ]))


def tree():
    return template("Tree", obj("Tree", children=[
        shape("Trunk", (0, 2.0, 0), (0.6, 4.0, 0.6), "bridge", kind="cylinder"),
        shape("Crown", (0, 5.6, 0), (3.6, 3.6, 3.6), "green", kind="sphere"),
    ]))


def platform(length):
    x = LANE * 1.5 + 4.4
    kids = []
    for side, sx in (("L", -1), ("R", 1)):
        kids.append(shape("Deck" + side, (sx * x, 1.1, 0), (6.0, 2.2, length), "platform"))
        kids.append(shape("Edge" + side, (sx * (x - 2.9), 2.24, 0), (0.24, 0.08, length), "yellow"))
        kids.append(shape("Canopy" + side, (sx * (x + 0.6), 8.4, 0), (6.8, 0.4, length * 0.8), "teal"))
        for i in range(3):
            z = -length * 0.3 + i * length * 0.3
            kids.append(shape("Pillar%s%d" % (side, i), (sx * (x + 2.4), 5.2, z), (0.5, 6.4, 0.5), "grey"))
    return template("Platform%d" % length, obj("Platform", children=kids))


def bridge():
    h = 14.0
    return template("BridgeOver", obj("Bridge", children=[
        shape("Deck", (0, h, 0), (LANE * 3 + 18, 1.6, 10), "bridge", collide=True, layer="QRX-Terrain"),
        shape("RailingN", (0, h + 1.6, -4.6), (LANE * 3 + 18, 1.6, 0.3), "white"),
        shape("RailingS", (0, h + 1.6, 4.6), (LANE * 3 + 18, 1.6, 0.3), "white"),
        shape("PierL", (-(LANE * 1.5 + 5), h / 2, 0), (2.4, h, 6), "concrete"),
        shape("PierR", (LANE * 1.5 + 5, h / 2, 0), (2.4, h, 6), "concrete"),
    ]))


def tunnel_portal():
    # High enough for the chase camera to pass under the roof.
    w = LANE * 3 + 6.0
    return template("TunnelPortal", obj("Portal", children=[
        shape("Face", (0, 20.0, 0), (w + 12, 9.6, 3), "tunnel"),
        shape("PostL", (-(w / 2 + 3), 7.6, 0), (6, 15.2, 3), "tunnel"),
        shape("PostR", (w / 2 + 3, 7.6, 0), (6, 15.2, 3), "tunnel"),
        shape("Stripe", (0, 15.8, -1.6), (w, 0.8, 0.2), "yellow"),
        shape("Hill", (0, 26, 12), (w + 40, 16, 24), "green"),
    ]))


def tunnel_roof(length):
    w = LANE * 3 + 6.0
    inner = w / 2 - 0.6
    kids = [
        # Solid, so the runner's look upward finds a roof and keeps the head start locked.
        shape("Roof", (0, 15.8, 0), (w, 1.2, length), "tunnelRoof", collide=True, layer="QRX-Terrain"),
        shape("WallL", (-w / 2, 7.6, 0), (1.2, 15.2, length), "tunnelWall"),
        shape("WallR", (w / 2, 7.6, 0), (1.2, 15.2, length), "tunnelWall"),
    ]
    # Wall detail as long boxes that show only their inner faces: a dark plinth above the side
    # walls and a lit strip at head height of the trains.
    for sx, side in ((-1, "L"), (1, "R")):
        kids.append(shape("Plinth" + side, (sx * (inner - 0.15), 3.6, 0), (0.3, 2.4, length), "tunnel",
                          hide=("-x" if sx < 0 else "+x") + " +y -y -z +z"))
        kids.append(shape("Strip" + side, (sx * (inner - 0.1), 9.0, 0), (0.2, 0.3, length), "light", emission="light",
                          hide=("-x" if sx < 0 else "+x") + " -z +z"))
    # Ribs: a beam under the roof and a pier down each wall, their hidden sides left out.
    rib = length / round(length / 13.0)
    for i in range(int(round(length / rib))):
        z = -length / 2 + rib / 2 + i * rib
        kids.append(shape("Rib%d" % i, (0, 14.8, z), (w - 1.2, 0.8, 1.0), "tunnelRib", hide="+y -x +x"))
        for sx, side in ((-1, "L"), (1, "R")):
            kids.append(shape("Pier%s%d" % (side, i), (sx * (inner - 0.3), 7.2, z), (0.6, 14.4, 1.0), "tunnelRib",
                              hide=("-x" if sx < 0 else "+x") + " +y -y"))
    for i in range(int(length // 10)):
        z = -length / 2 + 10 + i * 10
        if z < length / 2:
            kids.append(shape("Light%d" % i, (0, 15.1, z), (1.6, 0.2, 3.2), "lamp", emission="lamp", hide="+y"))
    return template("TunnelRoof%d" % length, obj("TunnelRoof", children=kids))


def bonus_road(length):
    # Parapets where the track has its side walls: solid, so a move toward lane 2 stops there too.
    kids = [
        shape("Deck", (0, -0.5, 0), (LANE * 3 + 3.6, 1.0, length), "road", collide=True, layer="QRX-Terrain"),
        shape("Skirt", (0, -1.6, 0), (LANE * 3 + 2.4, 1.2, length), "violet", hide="+y"),
    ]
    for li, x in enumerate(LANES[:-1]):
        kids.append(shape("Lane%d" % li, (x + LANE / 2, 0.04, 0), (0.2, 0.08, length), "white"))
    for sx, side in ((-1, "L"), (1, "R")):
        kids.append(shape("Parapet" + side, (sx * WALL_X, 1.0, 0), (0.8, 2.0, length), "parapet", collide=True,
                          layer="QRX-Terrain", hide="-y"))
        kids.append(shape("Rail" + side, (sx * WALL_X, 2.15, 0), (1.0, 0.3, length), "glow", emission="glow"))
        for i in range(int(length // 40)):
            z = -length / 2 + 20 + i * 40
            kids.append({"template": "BonusLight", "name": "Light%s%d" % (side, i), "position": vec((sx * WALL_X, 2.3, z))})
    kids.append(obj("Lamps", children=fence_lamps(length, WALL_X, 2.3)))
    for i in range(int(length // 20)):
        z = -length / 2 + 10 + i * 20
        kids.append(shape("PylonL%d" % i, (-(LANE * 1.5 + 1.2), -14, z), (1.2, 24, 1.2), "grey", hide="+y"))
        kids.append(shape("PylonR%d" % i, (LANE * 1.5 + 1.2, -14, z), (1.2, 24, 1.2), "grey", hide="+y"))
    return template("BonusRoad%d" % length, obj("BonusRoad", children=kids))


def bonus_light():
    return template("BonusLight", obj("BonusLight", children=[
        shape("Pole", (0, 4.0, 0), (0.3, 8.0, 0.3), "grey", kind="cylinder"),
        shape("Head", (0, 8.4, 0), (0.9, 0.9, 0.9), "glow", kind="sphere", emission="glow"),
    ]))


def bonus_arch(idx, colour):
    """A gate over the bonus road with a sign and a star turning on top."""
    x = WALL_X + 1.6
    # Tall enough that the bonus road's opening shot (the camera at 19.5 over the deck, looking
    # down as the road scrolls past) passes under the beam, and the run view (12 over the deck)
    # well under it.
    star = obj("Star", (0, 29.7, 0), components=[{"type": "RotateQuads", "speedRotate": 60 + idx * 25}], children=[
        shape("Ray%d" % k, (0, 0, 0), (5.0, 0.7, 0.3), "yellow", emission="#6b5200", rotation=(0, 0, k * 45))
        for k in range(4)])
    return template("BonusArch%d" % idx, obj("BonusArch", children=[
        shape("PostL", (-x, 12.3, 0), (1.4, 28.6, 1.4), colour),
        shape("PostR", (x, 12.3, 0), (1.4, 28.6, 1.4), colour),
        shape("Beam", (0, 25.8, 0), (2 * x + 1.4, 2.2, 1.4), colour),
        shape("Sign", (0, 25.8, -0.75), (2 * x - 4, 1.4, 0.1), "white", emission="#303030"),
        shape("Lights", (0, 24.6, -0.75), (2 * x - 1, 0.25, 0.1), "glow", emission="glow"),
        star,
    ]))


def bonus_backdrop():
    """What the bonus road is seen against: haze far below and a pale skyline on the horizon. It
    stands still in front of the camera, as far things do, and shows only while the road lasts."""
    kids = [shape("Haze", (0, -110, 420), (2400, 0, 1400), "haze", kind="plane")]
    kids[0]["components"][0]["bendCell"] = 100
    for i, (x, h, w) in enumerate(((-220, 150, 60), (-150, 190, 44), (-95, 130, 50), (-40, 175, 36), (30, 160, 48),
                                   (90, 205, 40), (150, 140, 56), (215, 185, 46))):
        kids.append(obj("Tower%d" % i, (x, -110 + h / 2, 300 + (i % 3) * 14), components=[
            {"type": "MeshRenderer", "mesh": "box", "size": vec((w, h, 12)), "material": "FakeCity", "castShadow": False,
             "hideFaces": "-y", "bendCell": 100}]))
    return template("BonusBackdrop", obj("BonusBackdrop", active=False, children=kids))


def menu_backdrop(stretches=4, length=80):
    """The track behind the runner, seen from the menu's view in front of it: the pieces are laid
    from the runner forward, and the fog only hides what lies beyond about 340. Drawn parts only
    (no colliders, no behaviours, so nothing here touches the run or its random draws); the track
    generator puts its origin at the back end of the first piece (TerrainController.menuBackdrop)
    and hides it once the run moves."""
    kids = []
    for k in range(stretches):
        bed = track_bed(length, solid=False)
        bed["name"] = "Bed"
        kids.append(obj("Stretch%d" % k, (0, 0, -length / 2 - k * length),
                        children=[bed] + side_dressing("city", length, 31 + k)))
    return template("MenuBackdrop", obj("MenuBackdrop", active=False, children=kids))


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
    out.append(barrier("BarLowBlock", 1.6, [
        shape("Base", (0, 0.6, 0), (4.4, 1.2, 1.6), "yellow"),
        shape("Band", (0, 1.5, 0), (4.4, 0.6, 1.6), "black"),
        shape("Top", (0, 1.9, 0), (4.4, 0.2, 1.6), "yellow"),
    ], [collider((4.4, 2.0, 1.6), 0, 0)]))
    # Roll under: a red and white bar on two posts, open below 3.1.
    out.append(barrier("BarHighBar", 1.0, [
        shape("PostL", (-2.1, 2.5, 0), (0.3, 5.0, 0.3), "grey"),
        shape("PostR", (2.1, 2.5, 0), (0.3, 5.0, 0.3), "grey"),
        shape("BarRed", (-1.1, 4.0, 0), (2.0, 1.4, 0.6), "red"),
        shape("BarWhite", (0.9, 4.0, 0), (1.6, 1.4, 0.6), "white"),
    ], [collider((4.4, 2.0, 0.6), 0, 1, centre=(0, 4.1, 0))]))
    # Neither: a full-height block, change lane.
    out.append(barrier("BarFullBlock", 2.4, [
        shape("Body", (0, 3.2, 0), (4.4, 6.4, 2.4), "orange"),
        shape("Stripe", (0, 4.8, -1.24), (4.4, 0.8, 0.1), "white"),
        shape("Stripe2", (0, 2.4, -1.24), (4.4, 0.8, 0.1), "white"),
    ], [collider((4.4, 6.4, 2.4), 1, 1)]))
    # Slows the runner: a cluster of cones and a sawhorse. Its length is given as 3 so that,
    # like the other low blocks, it stays off the track during a jetpack or hoverbike flight.
    out.append(barrier("BarSlowCones", 3.0, [
        shape("Cone1", (-1.4, 0.8, -0.8), (1.2, 1.6, 1.2), "orange", kind="cone"),
        shape("Cone2", (0.2, 0.8, 0.6), (1.2, 1.6, 1.2), "orange", kind="cone"),
        shape("Cone3", (1.6, 0.8, -0.6), (1.2, 1.6, 1.2), "orange", kind="cone"),
        shape("Horse", (0, 1.4, 1.2), (4.0, 0.5, 0.24), "white"),
    ], [collider((4.4, 1.8, 3.2), 3, 3)]))
    # A construction wall panel in a lane.
    out.append(barrier("BarWall", 8.0, [
        shape("Panel", (0, 3.0, 0), (4.6, 6.0, 8.0), "blue"),
        shape("Cap", (0, 6.2, 0), (4.8, 0.4, 8.2), "yellow"),
    ], [collider((4.6, 6.0, 8.0), 1, 2)]))

    def train(name, length, colour, moving):
        parts = [
            shape("Body", (0, 3.8, 0), (4.6, 6.0, length), colour),
            shape("Skirt", (0, 0.6, 0), (4.2, 1.2, length - 1.2), "black"),
            shape("Roof", (0, 7.0, 0), (4.2, 0.4, length - 0.8), "grey"),
            shape("Windows", (0, 5.0, 0), (4.72, 1.6, length * 0.85), "window"),
            shape("FrontGlass", (0, 5.2, -length / 2 - 0.04), (3.8, 1.8, 0.12), "window"),
            shape("Stripe", (0, 2.8, 0), (4.72, 0.5, length), "white"),
        ]
        cols = [collider((4.6, 7.2, length), 0, 0 if moving else 1, supportSkis=True)]
        ctrl = {}
        if moving:
            lights = obj("Lights", children=[
                shape("LampL", (-1.4, 2.2, -length / 2 - 0.1), (0.7, 0.7, 0.2), "warn", emission="warn"),
                shape("LampR", (1.4, 2.2, -length / 2 - 0.1), (0.7, 0.7, 0.2), "warn", emission="warn"),
            ], active=False)
            parts.append(lights)
            parts.append(shape("HeadLamp", (0, 2.0, -length / 2 - 0.1), (1.0, 0.6, 0.16), "light", emission="light"))
            ctrl = {"speedMove": -0.36, "farMoreHide": 20, "listLights": "Lights", "percentPlay": 100,
                    "distancePlay": 70}
            if HORN:
                ctrl["audioHorn"] = HORN
        return barrier(name, length, parts, cols, ctrl)

    out.append(train("TrainStand24", 24, "teal", False))
    out.append(train("TrainStand40", 40, "trainRed", False))
    out.append(train("TrainMoving24", 24, "trainYellow", True))
    out.append(train("TrainMoving40", 40, "blue", True))

    # A ramp up onto a standing train's roof: one can stand on both.
    ramp_len = 12.0
    t_len = 32.0
    out.append(barrier("TrainRamp", ramp_len + t_len, [
        shape("Ramp", (0, 3.6, -t_len / 2 - ramp_len / 2), (4.6, 0.6, 13.2), "yellow", rotation=(-31, 0, 0)),
        shape("RampLegs", (0, 1.6, -t_len / 2 - 2.4), (4.0, 3.2, 0.6), "grey"),
        shape("Body", (0, 3.8, 0), (4.6, 6.0, t_len), "green"),
        shape("Roof", (0, 7.0, 0), (4.2, 0.4, t_len - 0.8), "grey"),
        shape("Windows", (0, 5.0, 0), (4.72, 1.6, t_len * 0.85), "window"),
    ], [
        collider((4.6, 7.2, t_len), 2, 1, supportSkis=True, neverDestroy=True),
        dict(collider((4.6, 0.6, 13.2), 2, 0, centre=(0, 3.6, -t_len / 2 - ramp_len / 2), neverDestroy=True, name="RampCol"),
             rotation=[-31, 0, 0]),
    ]))
    # Tunnel markers: invisible pickups the runner passes through.
    for kind, code in (("TunnelStartMarker", 18), ("TunnelEndMarker", 19)):
        comps = [{"type": "ItemInformation", "typeItem": code}]
        if PHYSICS:
            comps.insert(0, {"type": "BoxCollider", "size": [LANE * 3, 8, 2], "isTrigger": True})
        out.append(template(kind, obj(kind, components=comps, layer="QRX-Item")))
    return out


# ---------------------------------------------------------------- pieces

COIN_COUNT = {}


# One row across the lanes: (z offset, [what stands in lanes -1, 0, +1]) with None for free.
def piece(code, length, rows=(), sides="city", alts=None, percent=0, menu=True, standby=(), extras=(), bed=None,
          seed=0, decor=(), powers=None, chest=False, guide=None):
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
    groups, blocks, moving = items.coin_lines(code, length, rows, standby, seed)
    if guide:
        groups = guide["coins"]
    items.check_piece(code, length, groups, blocks)
    if chest:
        disp.extend(items.chest_row(length, groups))
    if guide:
        items.check_guide(code, guide["move"], guide["lane"], blocks, groups)
    elif powers is None:
        disp.extend(items.pickups_for(code, length, blocks, moving, groups, seed))
    else:
        disp.extend(items.power_row(powers, length, blocks, groups))
    COIN_COUNT[code] = sum(len(pts) for _, pts in groups)
    kids = [{"template": bed or ("TrackBed%d" % length)}]
    signal = [] if bed else [signal_post(length, seed)]
    kids.append(obj("Sides", children=side_dressing(sides, length, seed) + signal + list(decor)))
    kids.append(obj("Barriers", children=disp))
    kids.append(obj("StandBy", children=inst))
    far = far_row(sides, length, seed)
    if far:
        kids.append(obj("FarRow", children=far))
    kids.append(obj("Coins", children=items.coin_objects(groups)))
    kids.append(obj("CoinsOff"))
    info = {"type": "TerrainInformation", "codeTerrain": code, "lengthTerrain": length, "supportMenu": menu,
            "containDisplays": "Barriers", "containInsteads": "StandBy", "coinDisplays": "Coins",
            "coinInsteads": "CoinsOff"}
    if far:
        info["objectTwoSide"] = "FarRow"  # hidden at the lowest effects level
    if guide:
        # The tutorial: its prompt shows when the barrier at z = 0 is showAt ahead, the track waits
        # at waitAt until the player does it.
        info.update({"guideStep": guide["step"], "guideShowAt": guide["showAt"], "guideWaitAt": guide["waitAt"],
                     "supportMenu": False})
    if alts:
        info["listTerrainRan"] = alts
        info["percentRan"] = percent
    return template("Piece" + code, obj("Piece" + code, components=[info], children=kids))


def far_row(kind, length, seed):
    """Taller blocks behind the first row: depth for the skyline, dropped on slow phones."""
    if kind == "sky":
        return sky_towers(length, seed)
    if kind not in ("city", "works"):
        return []
    out = []
    z = -length / 2 + 8
    i = 0
    while z < length / 2 - 12:
        for sx, side in ((-1, "L"), (1, "R")):
            bi = (seed * 5 + i * 3 + (0 if sx < 0 else 1)) % 8
            out.append({"template": "Building%d" % bi, "name": "F%s%d" % (side, i),
                        "position": vec((sx * (LANE * 1.5 + 32 + (i % 2) * 6), 0, z)), "scale": [1.2, 1.6, 1.2]})
        z += 24
        i += 1
    return out


def sky_towers(length, seed):
    """The bonus road runs high between towers that rise from the haze below, some past the deck."""
    out = []
    z = -length / 2 + 12
    i = 0
    while z < length / 2 - 8:
        for sx, side in ((-1, "L"), (1, "R")):
            k = seed * 3 + i * 2 + (0 if sx < 0 else 1)
            x = sx * (28 + (k % 3) * 12)
            out.append({"template": "Building%d" % (k % 8), "name": "T%s%d" % (side, i),
                        "position": vec((x, -90, z + (6 if sx > 0 else 0))), "scale": [1.6, 3.0, 1.6]})
        z += 30
        i += 1
    return out


def ground(length):
    """What the buildings stand on: a pavement along the wall under the lamps, the street beyond it
    out past the far row. Without it the sky's pale lower half showed under the side rows."""
    out = []
    x0 = WALL_X + 0.4
    walk = 1.2
    far = 60.0
    for sx, side in ((-1, "L"), (1, "R")):
        out.append(shape("Pavement" + side, (sx * (x0 + walk / 2), 0.0, 0), (walk, 0, length), "pavement", kind="plane"))
        street = shape("Street" + side, (sx * (x0 + walk + far / 2), -0.02, 0), (far, 0, length), "ground",
                       kind="plane")
        # Flat and under everything: coarse cells follow the bend closely enough.
        street["components"][0]["bendCell"] = 40
        out.append(street)
    return out


def side_dressing(kind, length, seed):
    out = []
    if kind == "sky":
        out.append({"template": "BonusArch%d" % (seed % 3), "name": "Arch", "position": vec((0, 0, -length / 2 + 14))})
    if kind in ("city", "station", "works", "park"):
        out.extend(ground(length))
    if kind in ("city", "station", "works"):
        z = -length / 2
        i = 0
        while z < length / 2 - 8:
            w = 14 + ((seed + i) % 3) * 4
            d = min(16 + ((seed * 3 + i) % 4) * 4, length / 2 - z)
            for sx, side in ((-1, "L"), (1, "R")):
                bi = (seed + i * 2 + (0 if sx < 0 else 1)) % 8
                x = sx * (LANE * 1.5 + 2.8 + w / 2 + (6.0 if kind == "station" else 0))
                out.append({"template": "Building%d" % bi, "name": "B%s%d" % (side, i),
                            "position": vec((x, 0, z + d / 2))})
            z += d + 3
            i += 1
        for j in range(int(length // 30)):
            zz = -length / 2 + 15 + j * 30
            out.append({"template": "LampPost", "name": "LampL%d" % j, "position": vec((-(LANE * 1.5 + 2.0), 0, zz))})
            out.append({"template": "LampPost", "name": "LampR%d" % j, "position": vec((LANE * 1.5 + 2.0, 0, zz)),
                        "rotation": [0, 180, 0]})
    if kind == "station":
        out.append({"template": "Platform%d" % length, "name": "Platform"})
    if kind == "park":
        for j in range(int(length // 12)):
            zz = -length / 2 + 6 + j * 12
            out.append({"template": "Tree", "name": "TreeL%d" % j, "position": vec((-(LANE * 1.5 + 6 + (j % 2) * 4), 0, zz))})
            out.append({"template": "Tree", "name": "TreeR%d" % j, "position": vec((LANE * 1.5 + 6 + ((j + 1) % 2) * 4, 0, zz))})
    return out


LB, HB, FB, SC, WL = "BarLowBlock", "BarHighBar", "BarFullBlock", "BarSlowCones", "BarWall"
TS24, TS40, TM24, TM40, RAMP = "TrainStand24", "TrainStand40", "TrainMoving24", "TrainMoving40", "TrainRamp"


def pieces():
    p = []
    # Open city straights.
    p.append(piece("S01", 80, [(-12, [None, LB, None]), (20, [HB, None, LB])], alts=["S05", "S06"], percent=30, seed=1))
    p.append(piece("S02", 80, [(-8, [LB, None, FB]), (24, [None, HB, None])], seed=2))
    p.append(piece("S03", 80, [(-16, [FB, LB, None]), (16, [None, FB, HB])], alts=["S07"], percent=25, seed=3))
    p.append(piece("S04", 60, [(0, [HB, HB, None])], sides="park", seed=4))
    p.append(piece("S05", 80, [(-20, [None, SC, None]), (12, [LB, None, LB])], seed=5))
    p.append(piece("S06", 80, [(-4, [HB, LB, HB])], alts=["S01"], percent=20, seed=6))
    p.append(piece("S07", 60, [(8, [None, None, FB])], sides="park", seed=7))
    p.append(piece("S08", 80, [(-20, [LB, FB, None]), (20, [None, LB, SC])],
                   standby=[(0, 2, HB, LB, 50)], seed=8))
    # Trains standing and driving toward the runner.
    p.append(piece("T01", 100, [(-4, [TS40, None, None]), (28, [None, LB, None])], alts=["T04"], percent=35, seed=9))
    p.append(piece("T02", 100, [(0, [None, TS40, TS24])], seed=10))
    p.append(piece("T03", 100, [(16, [None, None, TM24]), (-24, [HB, None, None])], seed=11))
    p.append(piece("T04", 100, [(0, [TS24, None, TS40])],
                   standby=[(48, 1, TM24, TS24, 60)], seed=12))
    p.append(piece("T05", 120, [(20, [TM40, None, None]), (-20, [None, None, TS40])], alts=["T06"], percent=30, seed=13))
    p.append(piece("T06", 120, [(0, [TS40, TS40, None]), (36, [None, None, LB])], seed=14))
    # Ramps up onto the trains' roofs.
    p.append(piece("R01", 100, [(8, [TS40, RAMP, TS40])], seed=15))
    p.append(piece("R02", 100, [(12, [None, TS40, RAMP]), (-32, [LB, None, None])], seed=16))
    p.append(piece("R03", 100, [(4, [RAMP, None, TS24])], seed=17))
    # Works: walls and slow cones.
    p.append(piece("W01", 80, [(-12, [WL, None, SC]), (24, [None, WL, None])], sides="works", seed=18))
    p.append(piece("W02", 80, [(0, [SC, SC, None]), (28, [None, None, WL])], alts=["W03"], percent=30, sides="works", seed=19))
    p.append(piece("W03", 80, [(-16, [None, WL, WL]), (20, [SC, None, None])], sides="works", seed=20))
    # Bridges over the track.
    bridge = {"template": "BridgeOver", "name": "Bridge"}
    p.append(piece("B01", 80, [(-20, [None, LB, None]), (24, [HB, None, HB])], decor=[dict(bridge, position=[0, 0, 0])], seed=21))
    p.append(piece("B02", 80, [(12, [FB, None, LB])], decor=[dict(bridge, position=[0, 0, -16])], sides="park", seed=22))
    p.append(piece("B03", 80, [(-8, [None, TS24, None])], decor=[dict(bridge, position=[0, 0, 20])], seed=23))
    # Stations with platforms.
    p.append(piece("P01", 100, [(-16, [None, LB, None]), (24, [TS24, None, None])], sides="station", seed=24))
    p.append(piece("P02", 100, [(0, [None, None, TS40]), (32, [HB, LB, None])], sides="station", seed=25))
    p.append(piece("P03", 100, [(12, [TM24, None, None])], sides="station", alts=["P01"], percent=40, seed=26))
    # Tunnels: entry with its marker, inside, exit with its marker. The menu never stands inside.
    portal_in = [{"template": "TunnelPortal", "name": "Portal", "position": [0, 0, 0]},
                 {"template": "TunnelRoof40", "name": "Inside", "position": [0, 0, 21.5]}]
    marker_in = {"template": "TunnelStartMarker", "name": "StartMarker", "position": [0, 3, 2]}
    marker_out = {"template": "TunnelEndMarker", "name": "EndMarker", "position": [0, 3, -2]}
    p.append(dict_add_children(piece("N1", 80, [(-20, [None, LB, None]), (24, [HB, None, LB])], extras=[marker_in],
                                     seed=27), portal_in))
    p.append(dict_add_children(piece("N2", 80, [(-12, [LB, HB, None]), (20, [None, TS24, None])], sides="none",
                                     menu=False, seed=28),
                               [{"template": "TunnelRoof80", "name": "Inside"}]))
    p.append(dict_add_children(piece("N3", 80, [(16, [None, None, HB])], extras=[marker_out], menu=False, seed=29),
                               [{"template": "TunnelRoof40", "name": "Inside", "position": [0, 0, -21.5]},
                                {"template": "TunnelPortal", "name": "Portal", "position": [0, 0, -1],
                                 "rotation": [0, 180, 0]}]))
    # The bonus road: raised, glowing, few barriers.
    bonus_rows = [
        [(0, [None, LB, None])], [(-16, [HB, None, None]), (16, [None, None, LB])], [], [(8, [None, FB, None])],
        [(-12, [LB, None, LB])], [(12, [None, HB, None])],
    ]
    for i, rows in enumerate(bonus_rows):
        p.append(piece("X%02d" % (i + 1), 80, rows, sides="sky", bed="BonusRoad80", seed=40 + i,
                       alts=["X03"] if i == 0 else None, percent=25 if i == 0 else 0))
    # The road's end, with its chests: each bonus scene's last piece, so its opening shot (the scene
    # played back from its end) shows what waits at the end of the run.
    p.append(piece("X99", 80, [(-16, [None, LB, None])], sides="sky", bed="BonusRoad80", seed=49, chest=True))
    return p


def guide_pieces():
    """The first run's tutorial, one piece a prompt: a barrier at the piece's centre in the runner's
    lane and coins where the prompted move takes it (swipe left, right, up, down, double tap)."""
    line = lambda li, z0, z1: [(LANES[li], items.COIN_Y, z) for z in items.frange(z0, z1, items.STEP)]
    arc = [(0.0, items.COIN_Y + (items.JUMP_TOP - 0.4) * (1 - (k * 2.6 / 8.6) ** 2), k * 2.6) for k in range(-3, 4)]
    under = [(0.0, items.COIN_Y * 0.8, dz) for dz in (-4, -2, 0, 2, 4)]
    steps = [
        # (move, lane before, barrier row, coins, prompt at, wait at)
        ("left", 1, [None, FB, None], line(0, -14, 14), 40, 16),
        ("right", 0, [FB, None, None], line(1, -14, 14), 40, 16),
        ("up", 1, [None, LB, None], arc, 13, 9),
        ("down", 1, [None, HB, None], under, 11, 7),
        # The board takes the crash and the runner runs on over the coins behind it.
        ("board", 1, [None, FB, None], line(1, -16, -4) + line(1, 4, 20), 40, 18),
    ]
    out = []
    for i, (move, lane, row, coins, show, wait) in enumerate(steps):
        out.append(piece("G%d" % i, 60, [(0, row)], seed=80 + i, menu=False,
                         guide={"step": i, "move": move, "lane": lane, "coins": [("Guide%d" % i, coins)],
                                "showAt": show, "waitAt": wait}))
    return out


def dict_add_children(tpl, extra):
    for c in tpl["children"]:
        if c.get("name") == "Sides":
            c.setdefault("children", []).extend(extra)
    return tpl


GUIDE_SCENE = ["G0", "G1", "G2", "G3", "G4"]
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
    # 4, 5: bonus roads (6: the first run's tutorial, guide_pieces)
    ["X01", "X02", "X03", "X04", "X05", "X06", "X02", "X03", "X01", "X04", "X06", "X05", "X99"],
    ["X02", "X01", "X04", "X03", "X06", "X05", "X01", "X02", "X05", "X04", "X03", "X06", "X01", "X02", "X99"],
]


# The proving ground of the pickups (the executable tests' data, not the game's): one piece per
# power-up, that power-up showing for sure in every lane, so a seeded autopilot run meets each kind
# in a minute through the same placement and triggers as the city's own pieces.
TEST_CITY = os.path.join(ROOT, "tests", "app", "data", "powercity")


def power_test_pieces():
    out = []
    # Q0 carries coins only: the stretch after a flight, whose pickups the flight hid.
    for i, kind in enumerate([None] + items.POWERS):
        # A low block to jump in one lane, so the runner still meets a barrier now and then.
        rows = [(24, ["BarLowBlock" if li == i % 3 else None for li in range(3)])]
        out.append(piece("Q%d" % i, 80, rows, seed=60 + i, powers=[kind] if kind else []))
    return out


def power_test_scenes():
    # Every normal scene meets every kind, those that keep the runner on the ground first. The
    # menu hides what lies near the runner; a flight hides the ground pickups of every piece laid
    # out while it lasts (four ahead, more as it goes on), and the trampoline's leap passes over a
    # piece or two: plain pieces follow them.
    q = {k: "Q%d" % (i + 1) for i, k in enumerate(items.POWERS)}
    scene = (["Q0"] * 2 + [q["sneaker"], q["magnet"], q["xpoint"], q["hoverboard"], q["trampoline"]] + ["Q0"] * 2 +
             [q["jetpack"]] + ["Q0"] * 12 + [q["hoverbike"]] + ["Q0"] * 12 + [q["balloon"], "Q0"])
    return [scene] * 4 + SCENES_LIST[4:] + [GUIDE_SCENE]


# The characters' body codes (HeroController.codeBody): the worn power-up models have a rule for each.
BODIES = ["N01", "N02", "N03", "N04"]


def write_pool_others():
    """The loading scene's shared pool: the air line and the pickup effects."""
    path = os.path.join(SCENES, "Loading.json")
    with open(path) as f:
        scene = json.load(f)
    scene["objects"] = [items.pool_others() if o.get("name") == "PoolOthers" else o for o in scene["objects"]]
    write(path, scene)


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- camera

# The run view: the runner (about 3.5 tall, feet at 0) in the lower third of a portrait screen,
# the lanes beside it and the track far ahead. CameraController keeps this offset from the runner.
RUN_VIEW = {"position": (0, 12.1, -17.5), "rotation": (12, 0, 0)}
# The menu view: in front of the runner at chest height, looking back at it down the track (yaw
# -180, the same as 180, so that the swing's yaw runs straight to 0), the runner facing the
# player between the menu's side buttons, the chaser and the police car behind it.
MENU_VIEW = {"position": (0, 3.4, 8.0), "rotation": (10, -180, 0)}
# The start sequence (the main page): the runner's surprised clip (HeroOhNoMenu, 1.25 s) plays
# where it stands (its show point is its own place), then the run begins. The swing lasts as
# long, so that the run camera takes over as the runner sets off.
SWING_SECONDS = 1.25
# The swing passes the runner on its right (+x; the police car's side, the chaser's other),
# widest this far out: over the side lane, inside the side walls (inner face 8.3) and clear of
# the lamp posts (9.5) and buildings (10.3 on).
SWING_WIDTH = 7.0
SWING_EARLY = 0.5  # how much sooner than half time it is beside the runner
SWING_KEYS = 40  # keys of the swing, eased as a whole: the clip is linear between them


def look_angles(frm, to):
    """Euler degrees (pitch down +x, yaw about y with 0 along +z) of a camera at frm looking at to."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    return math.degrees(math.atan2(-dy, math.hypot(dx, dz))), math.degrees(math.atan2(dx, dz))


def sight_point(view, z):
    """Where a view's line of sight crosses the plane at depth z."""
    (x, y, z0), (pitch, yaw, _) = view["position"], view["rotation"]
    p, w = math.radians(pitch), math.radians(yaw)
    d = (z - z0) / (math.cos(p) * math.cos(w))
    return (x + d * math.cos(p) * math.sin(w), y - d * math.sin(p), z)


def swing_pose(u):
    """The camera's pose u seconds into the swing from the menu view to the run view.

    Round the runner at an even turn (eased as a whole), so that the view never whips round: in
    front at the start, beside it (SWING_WIDTH out) half way, behind it at the end, on two half
    ellipses that meet smoothly beside it; the height grows with the way gone round. It looks at
    the runner until it is beside it, then turns to the run view's line of sight."""
    f = u / SWING_SECONDS
    s = f * f * (3 - 2 * f)
    (_, y0, z0), (_, y1, z1) = MENU_VIEW["position"], RUN_VIEW["position"]
    # Beside the runner before half time: the second half also turns the view to look down the
    # track, and gets the longer share.
    a = math.pi * (s + SWING_EARLY * s * (1 - s))
    ahead = z0 if a <= math.pi / 2 else -z1  # the half ellipse's reach along the track
    r = SWING_WIDTH * ahead / math.hypot(ahead * math.sin(a), SWING_WIDTH * math.cos(a))
    pos = (r * math.sin(a), y0 + (y1 - y0) * s ** 1.3, r * math.cos(a))
    runner = sight_point(MENU_VIEW, 0)
    far = sight_point(RUN_VIEW, 8)  # the run view's line of sight, a little ahead of the runner
    k = min(1.0, max(0.0, (s - 0.45) / 0.55))  # on the runner until it is passed
    k = k * k * (3 - 2 * k)
    aim = tuple(runner[i] + (far[i] - runner[i]) * k for i in range(3))
    pitch, yaw = look_angles(pos, aim)
    # Yaw from -180 through -90 (on the +x side, looking toward -x) to 0.
    if yaw > 0 and s < 0.5:
        yaw -= 360
    return {"position": pos, "rotation": (pitch, yaw, 0)}


def swing_poses():
    out = []
    for i in range(SWING_KEYS + 1):
        u = SWING_SECONDS * i / SWING_KEYS
        pose = MENU_VIEW if i == 0 else RUN_VIEW if i == SWING_KEYS else swing_pose(u)
        out.append((round(u, 4), pose))
    return out


def camera_clip(name, wrap, poses, comment, smooth=True):
    """A clip of the camera's own pose through (time, pose) keys, eased between them unless the
    keys are dense enough to carry their own easing."""
    return {"comment": comment, "name": name, "wrap": wrap, "curves": [
        {"path": "", "property": prop, "smooth": smooth,
         "keys": [[t] + [round(float(x), 4) for x in pose[prop]] for t, pose in poses]}
        for prop in ("position", "rotation")]}


def camera_clips():
    return [
        camera_clip("CameraMenu", "loop", [(0, MENU_VIEW), (1, MENU_VIEW)], "The camera held on the menu view."),
        camera_clip("CameraMenuPlay", "once", swing_poses(),
                    "From the menu view in front of the runner round its right side and up to the run view "
                    "behind it, as a run starts (as long as the runner's start).", smooth=False),
        camera_clip("CameraMenuRun", "loop", [(0, RUN_VIEW), (1, RUN_VIEW)],
                    "The run view; CameraController follows the runner from here."),
    ]


def camera_components():
    animator = {
        "type": "Animator", "defaultState": "CameraMenu",
        "states": [{"name": "CameraMenu", "clip": "CameraMenu"}, {"name": "CameraMenuPlay", "clip": "CameraMenuPlay"},
                   {"name": "CameraMenuRun", "clip": "CameraMenuRun"}],
        "transitions": [{"from": "any", "to": "CameraMenuPlay", "trigger": "TriPlay"},
                        {"from": "CameraMenuPlay", "to": "CameraMenuRun", "exitTime": 1},
                        {"from": "any", "to": "CameraMenu", "trigger": "TriReset"}]}
    follow = {"type": "CameraController", "timeFollow": 0.25, "originPoint": vec(RUN_VIEW["position"]),
              "originAngle": vec(RUN_VIEW["rotation"]), "heightBasic": 0}
    return [animator, follow]


def main():
    os.makedirs(ANIM, exist_ok=True)
    for clip in camera_clips():
        write(os.path.join(ANIM, clip["name"] + ".json"), clip)
    parts = [track_bed(L) for L in (60, 80, 100, 120)]
    parts += [building(i, 12, 16, 18 + (i % 4) * 8, BUILDING_COLOURS[i]) for i in range(8)]
    parts += [lamp_post(), tree(), bridge(), tunnel_portal(), tunnel_roof(40), tunnel_roof(80), platform(100),
              bonus_road(80), bonus_light(), bonus_backdrop()]
    parts += [bonus_arch(i, c) for i, c in enumerate(("pink", "violet", "teal"))]
    parts.append(menu_backdrop())
    write(os.path.join(TPL, "parts.json"), {"templates": parts})
    write(os.path.join(TPL, "barriers.json"), {"templates": barriers()})
    write(os.path.join(TPL, "items.json"), {"templates": items.item_templates() + items.worn_templates(BODIES) +
                                                     items.goal_templates()})
    ps = pieces() + guide_pieces()
    write(os.path.join(TPL, "pieces.json"), {"templates": ps})
    write(os.path.join(TPL, "pool.json"), {"templates": [track_pool(ps, SCENES_LIST + [GUIDE_SCENE]), track_camera()]})
    # The test city: its pieces beside the city's, and a pool whose normal scenes are made of them.
    qs = power_test_pieces()
    for t in qs:
        COIN_COUNT.pop(t["name"][len("Piece"):], None)
    os.makedirs(os.path.join(TEST_CITY, "templates", "track"), exist_ok=True)
    write(os.path.join(TEST_CITY, "templates", "track", "powerpieces.json"), {"templates": qs})
    write(os.path.join(TEST_CITY, "templates", "track", "pool.json"),
          {"templates": [track_pool(ps + qs, power_test_scenes()),
                         track_camera()]})
    write_track_run_scene()
    write_pool_others()
    print("pieces", len(ps), "parts", len(parts), "coins", sum(COIN_COUNT.values()),
          "fewest", min(COIN_COUNT.items(), key=lambda kv: kv[1]))


def track_pool(ps, scenes):
    return template("TrackPool", obj("TrackPool", comment=(
        "The pool of every track piece. Put it in the loading scene: it publishes itself as Modules.poolTerrains, "
        "survives the scene change, and builds one piece per physics step after CallStart (progress GetPercent)."),
        components=[{
        "type": "CreatePoolTerrains",
        "listTypeTerrain": [t["name"] for t in ps],
        "listSceneTerrain": [{"listTerrain": s} for s in scenes],
    }]))


def track_camera():
    camera_comps = [{
        "type": "TerrainController", "listIndexScenesNormal": [0, 1, 2, 3], "listIndexScenesBonus": [4, 5], "indexSceneGuide": 6,
        # 25.6 x the start speed 0.78: about 20 units (four lanes) a second, ramping to 38 at 1.5.
        # Score per unit is half what it was on lanes 2.5 apart, so a stretch scores as before.
        "maxShowTerrainFront": 4, "maxShowTerrainBack": 4, "numEditSpeed": 25.6, "pointBySpeed": 0.25,
        "timeChangeSpeed": 2, "stepSpeedMove": 0.01, "destanShowMore": 30,
    }]
    if RENDER:
        camera_comps.insert(0, {"type": "Camera", "fov": 60, "near": 0.6, "far": 400, "isMain": True})
    camera_comps += camera_components()
    return template("TrackMainCamera", obj("MainCamera", RUN_VIEW["position"], components=camera_comps,
                                           rotation=vec(RUN_VIEW["rotation"]),
                                           comment=("The main camera with the track generator. Use it in the main "
                                                    "scene as {\"template\": \"TrackMainCamera\", \"name\": "
                                                    "\"MainCamera\"} and add the page behaviours there.")))


def write_track_run_scene():
    scene = {"objects": [
        {"name": "TrackRun", "components": [
            # The game's own start speed and ramp: the runner on it feels as in a run.
            {"type": "TrackRunDriver", "poolTerrains": "TrackPool", "terrain": "MainCamera",
             "secondsPerScene": 8, "bonusEvery": 3},
            {"type": "HeroTrackRun", "character": "Hero001"},
            {"type": "RunReport"}]},
        {"template": "TrackPool"},
        # No menu here: the camera starts in the run view and follows the runner at once.
        {"template": "TrackMainCamera", "name": "MainCamera", "overrides": [
            {"path": ".", "component": "TerrainController", "fields": {"bonusBackdrop": "/BonusBackdrop"}},
            {"path": ".", "component": "Animator", "fields": {"defaultState": "CameraMenuRun"}}]},
    ]}
    if RENDER:
        scene["objects"].append({"name": "Sun", "components": [{
            "type": "Light", "direction": [0.55, -0.9, 0.3], "color": "#fff3dc", "intensity": 0.85,
            "ambient": "#8fa6c4", "groundAmbient": "#6f665c"}]})
        scene["objects"].append({"name": "World", "components": [
            {"type": "WorldLook", "fog": True, "fogColor": "#d7e9f5", "fogStart": 100, "fogEnd": 340,
             "skyTop": "#2f72d0", "skyHorizon": "#d7e9f5", "skyBottom": "#d7e9f5", "cloudAmount": 0.5},
            # The bend grows with the square of the distance: half the old values on a world twice the size.
            {"type": "CurvedWorld", "bendX": -0.0004, "bendY": 0.0008}]})
    if RENDER:
        scene["objects"].append({"template": "BonusBackdrop"})
    write(os.path.join(SCENES, "trackrun.json"), scene)


if __name__ == "__main__":
    main()
