#!/usr/bin/env python3
# Writes the showcase scene (assets/scenes/showcase.json) and its track template
# (assets/templates/showcase.json): a city stretch of three-lane track with the runner, lit,
# fogged and bent as in a run. Run by hand after changing it; the JSON is what the game reads.
import json, os, random
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
random.seed(7)
R = lambda v: [round(x, 3) for x in v]
def mr(mesh, size, color, **kw):
    c = {"type": "MeshRenderer", "mesh": mesh, "size": R(size), "color": color}
    c.update(kw); return c
def obj(name, pos=(0,0,0), comps=(), children=(), rot=None, **kw):
    o = {"name": name, "position": R(pos)}
    if rot: o["rotation"] = R(rot)
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    o.update(kw); return o

LANES = [-2.2, 0.0, 2.2]
L = 20.0
# ---- track piece: three lanes of ballast, sleepers and rails, the concrete bed between them
def track_piece():
    ch = []
    # the concrete bed shows only between and beside the ballast: strips, not a slab under it all
    for k, (x, wdt) in enumerate(((-3.55, 1.1), (-1.1, 0.5), (1.1, 0.5), (3.55, 1.1))):
        ch.append(obj("Bed%d" % k, (x, -0.05, L/2), [mr("box", (wdt, 0.1, L), "#8d8478")]))
    for i, x in enumerate(LANES):
        lane = []
        lane.append(obj("Ballast", (0, 0.06, L/2), [mr("box", (1.9, 0.12, L), "#6f665e")]))
        for s in range(20):
            z = 0.5 + s * 1.0
            lane.append(obj("Sleeper%d" % s, (0, 0.15, z), [mr("box", (1.6, 0.08, 0.26), "#7a5536", cullDistance=80)]))
        for side, rx in (("L", -0.55), ("R", 0.55)):
            lane.append(obj("Rail" + side, (rx, 0.25, L/2), [mr("box", (0.09, 0.12, L), "#9ea6b0")]))
        ch.append(obj("Lane%d" % i, (x, 0, 0), children=lane))
    for side, x in (("L", -4.25), ("R", 4.25)):
        ch.append(obj("Kerb" + side, (x, 0.2, L/2), [mr("box", (0.5, 0.4, L), "#b9b2a6")]))
    return {"name": "ShowcaseTrack", "comment": "one 20-unit stretch of the three-lane track, running along +z", "children": ch}

PALETTE = ["#f2d7a6", "#e59a72", "#7fb8b0", "#f0b8b8", "#c9d98f", "#a9c4e8", "#f5e6c8", "#d98c8c", "#9fd3c7", "#e8c170"]
def building(name, w, d, h, color, side):
    # side: -1 = left of the track (facade faces +x), +1 = right (faces -x)
    ch = [obj("Body", (0, h/2, 0), [mr("box", (w, h, d), color)]),
          obj("Roof", (0, h + 0.25, 0), [mr("box", (w + 0.4, 0.5, d + 0.4), "#6b5e57")])]
    fx = -side * (w/2 + 0.03)
    floors = int((h - 1.5) // 2.6)
    cols = max(2, int(d // 2.4))
    for f in range(floors):
        y = 2.2 + f * 2.6
        for c in range(cols):
            z = -d/2 + (c + 0.5) * d / cols
            lit = random.random() < 0.18
            # a quad facing the track, a hair in front of the wall
            ch.append(obj("Win%d_%d" % (f, c), (fx - side * 0.02, y, z), [mr("quad", (d / cols * 0.55, 1.3, 1),
                "#fff1b8" if lit else "#3d5570", cullDistance=110, **({"emission": "#6a5a20"} if lit else {}))], rot=(0, side * 90, 0)))
    # things on the roof: a water tank or an air-conditioning box
    r = random.random()
    if r < 0.35:
        ch.append(obj("Tank", (side * 0.8, h + 1.2, d * 0.15), [mr("cylinder", (1.4, 1.6, 1.4), "#9c6b4e", segments=12)]))
        ch.append(obj("TankLid", (side * 0.8, h + 2.1, d * 0.15), [mr("cone", (1.6, 0.5, 1.6), "#7a5240", segments=12)]))
    elif r < 0.7:
        ch.append(obj("AC", (-side * 0.6, h + 0.8, -d * 0.2), [mr("box", (1.2, 0.7, 1.6), "#d9dde2")]))
    # a shop awning over the ground floor
    if random.random() < 0.6:
        aw = random.choice(["#d94f4f", "#3f8fd9", "#3fae6a", "#e0a030"])
        ch.append(obj("Awning", (fx - side * 0.5, 1.6, 0), [mr("box", (1.0, 0.12, d * 0.8), aw)], rot=(0, 0, side * -15)))
    return obj(name, children=ch)

def lamp(name, side):
    return obj(name, children=[
        obj("Pole", (0, 2.0, 0), [mr("cylinder", (0.14, 4.0, 0.14), "#474c55", segments=8)]),
        obj("Arm", (-side * 0.6, 3.95, 0), [mr("box", (1.3, 0.1, 0.12), "#474c55")]),
        obj("Light", (-side * 1.15, 3.85, 0), [mr("box", (0.45, 0.14, 0.3), "#fff6d0", emission="#fff0b0", unlit=True)])])

def runner():
    skin, hoodie, jeans, shoe, cap = "#f1c27d", "#e63946", "#2f4a80", "#f4f4f4", "#ffb703"
    return obj("Runner", (0, 0.25, 0), [{"type": "BlobShadow", "size": 1.1, "groundHeight": 0.25}], children=[
        obj("LegL", (-0.17, 0.5, 0.05), [mr("capsule", (0.24, 0.9, 0.24), jeans, segments=12)], rot=(-28, 0, 0)),
        obj("LegR", (0.17, 0.52, -0.08), [mr("capsule", (0.24, 0.9, 0.24), jeans, segments=12)], rot=(30, 0, 0)),
        obj("ShoeL", (-0.17, 0.14, 0.3), [mr("box", (0.24, 0.14, 0.36), shoe)], rot=(-20, 0, 0)),
        obj("ShoeR", (0.17, 0.2, -0.34), [mr("box", (0.24, 0.14, 0.36), shoe)], rot=(35, 0, 0)),
        obj("Body", (0, 1.25, 0.02), [mr("capsule", (0.62, 0.95, 0.42), hoodie, segments=14)], rot=(8, 0, 0)),
        obj("Pack", (0, 1.3, -0.26), [mr("box", (0.44, 0.5, 0.2), "#2a9d8f")], rot=(8, 0, 0)),
        obj("ArmL", (-0.42, 1.28, -0.05), [mr("capsule", (0.18, 0.7, 0.18), hoodie, segments=10)], rot=(35, 0, 12)),
        obj("ArmR", (0.42, 1.3, 0.1), [mr("capsule", (0.18, 0.7, 0.18), hoodie, segments=10)], rot=(-40, 0, -12)),
        obj("Head", (0, 1.93, 0.06), [mr("sphere", (0.46, 0.48, 0.46), skin, segments=16)]),
        obj("Cap", (0, 2.12, 0.08), [mr("sphere", (0.5, 0.3, 0.5), cap, segments=16)]),
        obj("Peak", (0, 2.08, -0.2), [mr("box", (0.4, 0.05, 0.3), cap)]),
    ])

templates = [track_piece()]
scene = []
scene.append({"comment": "Showcase of the world's look. The runner stands at the origin in the middle lane and runs toward +z; the chase camera sits behind (-z) and above it, looking down the track toward +z.",
              **obj("Camera", (0, 5.0, -7.6), [{"type": "Camera", "fov": 60, "near": 0.3, "far": 150, "isMain": True}], rot=(19, 0, 0))})
scene.append(obj("Sun", comps=[{"type": "Light", "direction": [0.55, -0.9, 0.3], "color": "#fff3dc", "intensity": 0.85,
                                 "ambient": "#8fa6c4", "groundAmbient": "#6f665c"}]))
scene.append(obj("WorldLook", comps=[{"type": "WorldLook", "fog": True, "fogColor": "#d7e9f5", "fogStart": 40, "fogEnd": 140,
                                       "skyTop": "#2f72d0", "skyHorizon": "#d7e9f5", "skyBottom": "#d7e9f5", "cloudAmount": 0.5, "skyRotation": 30}]))
scene.append(obj("CurvedWorld", comps=[{"type": "CurvedWorld", "bendX": -0.0012, "bendY": 0.0017, "biasX": 8, "biasY": 6}]))
scene.append(obj("Track", children=[{"template": "ShowcaseTrack", "name": "Piece%d" % i, "position": [0, 0, -20 + i * L]} for i in range(8)]))
# ground outside the kerbs: pavement then a strip of grass
ground = []
for side, s in (("L", -1), ("R", 1)):
    ground.append(obj("Pavement" + side, (s * 5.75, 0.15, 70), [mr("box", (2.5, 0.3, 180), "#b8ada0")]))
    # only the strip between the pavement and the houses shows; the houses hide the rest
    ground.append(obj("Grass" + side, (s * 12, 0.01, 70), [mr("plane", (10, 1, 180), "#8fbf6a")]))
scene.append(obj("Ground", children=ground))
# buildings on both sides
blds = []
for side, s in (("L", -1), ("R", 1)):
    z = -8.0
    i = 0
    while z < 165:
        d = random.choice([7, 8, 9, 10, 12])
        w = random.choice([6, 7, 8])
        h = random.choice([7, 9, 11, 13, 16, 19, 23])
        x = s * (7.3 + w / 2 + random.choice([0, 0, 0.6, 1.2]))
        b = building("B%s%d" % (side, i), w, d, h, random.choice(PALETTE), s)
        b["position"] = R((x, 0, z + d / 2))
        blds.append(b)
        z += d + random.choice([0.8, 1.5, 2.5, 4])
        i += 1
    for k in range(8):
        tree = obj("Tree%s%d" % (side, k), (s * 5.9, 0.3, 5 + k * 20), children=[
            obj("Pot", (0, 0.3, 0), [mr("cylinder", (0.9, 0.6, 0.9), "#a35d3d", segments=12)]),
            obj("Trunk", (0, 1.1, 0), [mr("cylinder", (0.16, 1.2, 0.16), "#6b4a2f", segments=8)]),
            obj("Crown", (0, 2.1, 0), [mr("sphere", (1.5, 1.4, 1.5), random.choice(["#5aa55a", "#4f9a52", "#69b35f"]), segments=10)])])
        blds.append(tree)
    for k in range(9):
        lp = lamp("Lamp%s%d" % (side, k), s)
        lp["position"] = R((s * 5.2, 0.3, -5 + k * 20))
        blds.append(lp)
scene.append(obj("City", children=blds))
# things on the track: a low barrier, a stack of crates, a train
stuff = []
stuff.append(obj("Barrier", (-2.2, 0.3, 13), children=[
    obj("PostL", (-0.75, 0.45, 0), [mr("box", (0.14, 0.9, 0.14), "#eeeeee")]),
    obj("PostR", (0.75, 0.45, 0), [mr("box", (0.14, 0.9, 0.14), "#eeeeee")]),
    obj("Board", (0, 0.72, 0), [mr("box", (1.8, 0.36, 0.12), "#e63946")]),
    obj("Stripe1", (-0.45, 0.72, -0.065), [mr("box", (0.3, 0.36, 0.02), "#ffffff")], rot=(0, 0, 35)),
    obj("Stripe2", (0.35, 0.72, -0.065), [mr("box", (0.3, 0.36, 0.02), "#ffffff")], rot=(0, 0, 35))]))
stuff.append(obj("Crates", (2.2, 0.3, 20), children=[
    obj("C1", (-0.45, 0.45, 0), [mr("box", (0.9, 0.9, 0.9), "#f4a261")]),
    obj("C2", (0.5, 0.45, 0.1), [mr("box", (0.9, 0.9, 0.9), "#e9c46a")], rot=(0, 12, 0)),
    obj("C3", (0.0, 1.35, 0.05), [mr("box", (0.9, 0.9, 0.9), "#2a9d8f")], rot=(0, -8, 0))]))
def train(name, x, z, body, stripe):
    return obj(name, (x, 0.3, z), children=[
        obj("Body", (0, 1.55, 0), [mr("box", (1.9, 2.5, 11.5), body)]),
        obj("Roof", (0, 2.9, 0), [mr("box", (1.7, 0.25, 11.3), "#d8dde3")]),
        obj("Stripe", (0, 1.1, 0), [mr("box", (1.94, 0.3, 11.52), stripe)]),
        obj("WindowsL", (-0.96, 2.0, 0.5), [mr("box", (0.02, 0.7, 9.0), "#34506e")]),
        obj("WindowsR", (0.96, 2.0, 0.5), [mr("box", (0.02, 0.7, 9.0), "#34506e")]),
        obj("Front", (0, 2.0, -5.77), [mr("box", (1.5, 0.8, 0.02), "#34506e")]),
        obj("LampL", (-0.6, 0.8, -5.78), [mr("box", (0.3, 0.2, 0.02), "#fff6d0", emission="#ffe9a0", unlit=True)]),
        obj("LampR", (0.6, 0.8, -5.78), [mr("box", (0.3, 0.2, 0.02), "#fff6d0", emission="#ffe9a0", unlit=True)]),
        obj("Bogies", (0, 0.15, 0), [mr("box", (1.6, 0.3, 10.5), "#2b2d31")])])
stuff.append(train("TrainA", 2.2, 40, "#3d7bd9", "#ffd166"))
stuff.append(train("TrainB", -2.2, 62, "#e76f51", "#f1faee"))
# a signal gantry across all three lanes
gantry = [obj("PostL", (-4.3, 3.0, 0), [mr("box", (0.3, 6.0, 0.3), "#5b6470")]),
          obj("PostR", (4.3, 3.0, 0), [mr("box", (0.3, 6.0, 0.3), "#5b6470")]),
          obj("Beam", (0, 5.9, 0), [mr("box", (8.9, 0.35, 0.35), "#5b6470")])]
for i, x in enumerate(LANES):
    gantry.append(obj("Signal%d" % i, (x, 5.3, -0.05), children=[
        obj("Case", (0, 0, 0), [mr("box", (0.45, 0.8, 0.3), "#24282e")]),
        obj("Lamp", (0, 0.17, -0.16), [mr("sphere", (0.22, 0.22, 0.08), "#ff4d4d" if i != 1 else "#4dff7a",
             emission="#c02020" if i != 1 else "#20c050", unlit=True, segments=10)])]))
stuff.append(obj("Gantry", (0, 0.3, 30), children=gantry))
stuff.append(obj("Ramp", (0, 0.3, 70), [mr("wedge", (1.9, 1.2, 4), "#9aa3ad")]))
# coins in the middle lane, with a sparkle effect around the first
coins = []
for k in range(8):
    coins.append(obj("Coin%d" % k, (0, 0.95, 7 + k * 2.2), [mr("cylinder", (0.6, 0.1, 0.6), "#ffc93c", emission="#5a3a00", segments=20)], rot=(90, 0, 0)))
coins.append(obj("Sparkle", (0, 0.95, 7), [{"type": "ParticleSystem", "rate": 40, "life": [0.4, 0.9], "speed": [0.6, 1.8],
              "spread": 180, "sizeOverLife": [0.12, 0.26, 0.02], "colorStart": "#fff2a8", "colorEnd": "#ffb70300",
              "gravity": -0.05, "additive": True, "shapeRadius": 0.35, "maxParticles": 96}]))
stuff.append(obj("Coins", children=coins))
# smoke from a chimney on a roof, and dust kicked up by the runner
stuff.append(obj("Dust", (0, 0.3, -0.2), [{"type": "ParticleSystem", "rate": 18, "life": [0.5, 0.9], "speed": [0.4, 1.0],
              "direction": [0, 0.6, -1], "spread": 35, "sizeOverLife": [0.2, 0.45, 0.6], "colorStart": "#e8dccbb0",
              "colorEnd": "#e8dccb00", "gravity": 0.02, "maxParticles": 48}]))
scene.append(obj("OnTrack", children=stuff))
scene.append(runner())

# the run's HUD over the world: coins on the left, the score on the right, a multiplier badge
def rt(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}
def label(name, text, size, color, align, rect):
    return {"name": name, "components": [rect, {"type": "Text", "text": text, "font": "DejaVuSans-Bold.ttf", "fontSize": size,
            "alignment": align, "color": color, "raycastTarget": False}]}
hud = {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [480, 800], "matchWidthOrHeight": 1}], "children": [
    {"name": "Coins", "components": [rt([0, 1], [0, 1], [0, 1], [12, -12], [146, 44]), {"type": "Image", "color": "#00000055"}], "children": [
        {"name": "Icon", "components": [rt([0, 0.5], [0, 0.5], [0, 0.5], [8, 0], [30, 30]), {"type": "Image", "color": "#ffc93c"}]},
        {"name": "IconShine", "components": [rt([0, 0.5], [0, 0.5], [0, 0.5], [14, 5], [10, 10]), {"type": "Image", "color": "#fff2b0"}]},
        label("Count", "1 284", 28, "#ffffff", 5, rt([0, 0], [1, 1], [0.5, 0.5], [-6, 0], [-12, 0]))]},
    {"name": "Score", "components": [rt([1, 1], [1, 1], [1, 1], [-12, -12], [170, 44]), {"type": "Image", "color": "#00000055"}], "children": [
        label("Value", "004210", 30, "#ffffff", 5, rt([0, 0], [1, 1], [0.5, 0.5], [-10, 0], [-20, 0]))]},
    {"name": "Multiplier", "components": [rt([1, 1], [1, 1], [1, 1], [-12, -62], [56, 34]), {"type": "Image", "color": "#e63946dd"}], "children": [
        label("X", "x2", 24, "#ffffff", 4, rt([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]))]}]}
scene.append(hud)

json.dump({"templates": templates}, open(os.path.join(ROOT, "assets/templates/showcase.json"), "w"), indent=1)
json.dump({"comment": "Showcase of the world's look. The runner stands at the origin in the middle lane and runs toward +z; the chase camera sits behind (-z) and above it, looking down the track toward +z.",
           "objects": scene}, open(os.path.join(ROOT, "assets/scenes/showcase.json"), "w"), indent=1)
