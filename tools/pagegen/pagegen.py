#!/usr/bin/env python3
"""Writes the main page's scene data: the menu and HUD canvas, the in-run dialogs, the boost
button, the countdown number and their clips, and wires them into the game scene (the main page
on the camera). Run again after changing a layout here: python3 tools/pagegen/pagegen.py

Layouts are in reference units of a 480 x 800 portrait screen; anchors keep the corners in the
corners on other shapes.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TPL = os.path.join(ROOT, "assets", "templates", "pages")
ANIM = os.path.join(ROOT, "assets", "anim")
SCENE = os.path.join(ROOT, "assets", "scenes", "MainGame.json")
BOLD = "DejaVuSans-Bold.ttf"
CAM = "MainCamera"


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def ui(name, r, *components, children=None, active=True, comment=None):
    o = {"name": name, "components": [r, *components]}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    if comment:
        o["comment"] = comment
    return o


def image(color="#ffffff", sprite=None, sliced=False, ray=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": ray}
    if sprite:
        c["sprite"] = "icons/" + sprite
    if sliced:
        c["imageType"] = 1
        c["border"] = [32, 32, 32, 32]
    c.update(extra)
    return c


def text(s, size=28, align=4, color="#ffffff", best=True, **extra):
    c = {"type": "Text", "text": s, "font": BOLD, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False, "wrap": True, "bestFit": best, "minSize": 10}
    c.update(extra)
    return c


def canvas(order):
    """A page's canvas: the 480 x 800 reference scaled to the screen, never past where all of it fits
    (a landscape window shows the whole page, smaller)."""
    return {"type": "Canvas", "matchWidthOrHeight": 0.5, "fitReference": True, "sortingOrder": order}


def gradient(start="#ffffff", end="#ffe9a8"):
    return {"type": "Gradient", "GradientType": 0, "StartColor": start, "EndColor": end}


def button(target, routine):
    return {"type": "Button", "target": target, "routine": routine}


def label(name, s, pos, size, font=28, color="#ffffff", anchor=(0.5, 0.5), align=4, grad=None, **extra):
    comps = [text(s, font, align, color, **extra)]
    if grad:
        comps.append(gradient(*grad))
    return ui(name, rect(pos, size, anchor), *comps)


def round_button(name, icon, caption, pos, routine, anchor, tint="#ff9f1a", target=CAM, size=86, cap_w=120, cap_dx=0):
    """A round icon button with its caption underneath (cap_dx moves the caption in from a screen edge),
    shadowed: it sits over the 3D world, often over something white."""
    return ui(name, rect(pos, (size, size), anchor), image(tint, "button_round.png", ray=True), button(target, routine),
              children=[ui("Icon", rect((0, 2), (size * 0.6, size * 0.6)), image("#ffffff", icon)),
                        label("Label", caption, (cap_dx, -size / 2 - 12), (cap_w, 26), 17, "#ffffff",
                              shadowColor=[0.02, 0.06, 0.18, 0.85], shadowOffset=[1.5, -1.5])])


def animator(states, default, transitions, unscaled=False):
    a = {"type": "Animator", "defaultState": default,
         "states": [{"name": n, "clip": c} for n, c in states],
         "transitions": [{"from": f, "to": t, "trigger": g} for f, t, g in transitions]}
    if unscaled:
        a["unscaledTime"] = True
    return a


def dialog_animator(unscaled=False):
    return animator([("Hidden", "DialogHidden"), ("Open", "DialogOpen"), ("Close", "DialogClose")], "Hidden",
                    [("any", "Open", "TriOpen"), ("any", "Close", "TriClose")], unscaled)


def box(width, height, title_name, title, children, header="#ff8f1f", frame="#2457c5"):
    """The dialog box as the other dialogs draw it: shadow, frame, shaded body and a header."""
    return ui("Box", rect((0, -10), (width, height)), children=[
        ui("Shadow", rect((0, -10), (width, height)), image([0.043, 0.102, 0.227, 0.4], "panel.png", True)),
        ui("Frame", rect((0, 0), (width, height)), image(frame, "panel.png", True)),
        ui("Body", rect((0, -4), (width - 24, height - 28)), image("#ffffff", "panel_shade.png", True)),
        ui("Header", rect((0, height / 2 - 12), (width - 88, 74)), image(header, "panel.png", True), children=[
            ui("Gloss", rect((0, 14), (width - 108, 30)), image([1, 1, 1, 0.25], "panel.png", True)),
            # Clear of a close button on the header's right-hand end.
            label(title_name, title, (0, 2), (width - 128, 64), 34, grad=("#ffffff", "#ffe9a8")),
        ]),
        *children])


def pill(name, caption, pos, size, color, target, routine, label_name="Label", font=30):
    return ui(name, rect(pos, size), image(color, "button.png", True, ray=True), button(target, routine),
              children=[label(label_name, caption, (0, 4), (size[0] - 26, size[1] - 16), font)])


def dim(routine_target=None, routine=None):
    comps = [image("#06122b", ray=True)]
    if routine:
        comps.append(button(routine_target, routine))
    return ui("Dim", full(), *comps)


# ---------------------------------------------------------------- clips

def clips():
    return {
        "PageReset": {"comment": "The menu shown: nothing moves.", "length": 0.01, "curves": []},
        "PagePlay": {
            "comment": "The tap: the screen flashes and the run begins at its end.",
            "length": 0.4,
            "curves": [{"path": "MainUI/Flash", "property": "alpha", "smooth": True,
                        "keys": [[0, 0], [0.08, 0.55], [0.4, 0]]}],
            "events": [{"time": 0.4, "routine": "StartMainGame"}]},
        "TapPulse": {
            "comment": "The tap-to-play caption breathing.", "length": 1.2, "wrap": "loop",
            "curves": [{"path": "", "property": "scale", "smooth": True,
                        "keys": [[0, 1, 1, 1], [0.6, 1.12, 1.12, 1], [1.2, 1, 1, 1]]}]},
        "CountTick": {
            "comment": "A countdown number: it lands big and settles, once a second (on unscaled time).",
            "length": 1.0, "wrap": "loop",
            "curves": [{"path": "", "property": "scale", "smooth": True,
                        "keys": [[0, 1.8, 1.8, 1], [0.25, 1, 1, 1], [1.0, 0.9, 0.9, 1]]}],
            "events": [{"time": 0.98, "routine": "UpdateValueCount"}]},
        "BoostOpen": {
            "comment": "A boost button popping in.", "length": 0.3,
            "curves": [{"path": "", "property": "scale", "smooth": True,
                        "keys": [[0, 0, 0, 1], [0.2, 1.15, 1.15, 1], [0.3, 1, 1, 1]]}]},
        "BoostClose": {
            "comment": "A boost button used up: it shrinks away and the other one slides down.", "length": 0.25,
            "curves": [{"path": "", "property": "scale", "smooth": True,
                        "keys": [[0, 1, 1, 1], [0.25, 0, 0, 1]]}],
            "events": [{"time": 0.25, "routine": "AddForeDown"}]},
        "PanelItemClose": {
            "comment": "A power-up's countdown ended: it shrinks away.", "length": 0.25,
            "curves": [{"path": "", "property": "scale", "smooth": True,
                        "keys": [[0, 1, 1, 1], [0.25, 0, 0, 1]]}]},
        "BannerBonusRoad": {
            "comment": "The bonus-road banner sweeping in and out.", "length": 2.0,
            "curves": [{"path": "Texts", "property": "scale", "smooth": True,
                        "keys": [[0, 0.2, 0.2, 1], [0.3, 1.15, 1.15, 1], [0.45, 1, 1, 1], [1.7, 1, 1, 1], [2.0, 0, 0, 1]]}],
            "events": [{"time": 2.0, "routine": "DeactiveBox"}]},
        "BGEffectBonusRoadHidden": {
            "comment": "The bonus-road curtain away.", "length": 0.01,
            "curves": [{"path": "", "property": "alpha", "keys": [[0, 0]]},
                       {"path": "Glow", "property": "alpha", "keys": [[0, 0]]}]},
        "BGEffectBonusRoadCover": {
            "comment": "The bonus-road curtain closing over the world: the road is laid out behind it.",
            "length": 0.35,
            "curves": [{"path": "", "property": "alpha", "smooth": True, "keys": [[0, 0], [0.35, 1]]},
                       {"path": "Glow", "property": "alpha", "smooth": True, "keys": [[0, 0], [0.35, 0.8]]},
                       {"path": "Glow", "property": "scale", "smooth": True,
                        "keys": [[0, 0.4, 0.4, 1], [0.35, 1, 1, 1]]}]},
        "BGEffectBonusRoadShow": {
            "comment": "The bonus-road curtain closed: the runner's side swaps the track now.", "length": 0.01,
            "curves": [{"path": "", "property": "alpha", "keys": [[0, 1]]},
                       {"path": "Glow", "property": "alpha", "keys": [[0, 0.8]]}]},
        "BGEffectBonusRoadReveal": {
            "comment": "The bonus-road curtain opening onto the new road, then gone.", "length": 0.45,
            "curves": [{"path": "", "property": "alpha", "smooth": True, "keys": [[0, 1], [0.45, 0]]},
                       {"path": "Glow", "property": "alpha", "smooth": True, "keys": [[0, 0.8], [0.45, 0]]},
                       {"path": "Glow", "property": "scale", "smooth": True,
                        "keys": [[0, 1, 1, 1], [0.45, 1.8, 1.8, 1]]}],
            "events": [{"time": 0.45, "routine": "DeactiveBox"}]},
        "GuidePulse": {
            "comment": "The tutorial's arrow nudging the way.", "length": 0.8, "wrap": "loop",
            "curves": [{"path": "ArrowGuide", "property": "scale", "smooth": True,
                        "keys": [[0, 1, 1, 1], [0.4, 1.2, 1.2, 1], [0.8, 1, 1, 1]]}]},
    }


# ---------------------------------------------------------------- the menu and HUD

def menu():
    L, R = (0, 0.5), (1, 0.5)
    left = [("ButtonMissions", "icon_missions.png", "Missions", "ButtonMissionsClick", "#ff9f1a", "textButMission"),
            ("ButtonChallenge", "icon_challenge.png", "Challenge", "ButtonChallengeClick", "#e64a8a", "textButChallenge"),
            ("ButtonTopRun", "icon_toprun.png", "Top run", "ButtonRankingClick", "#8e5bd6", "textButTopRun")]
    right = [("ButtonHero", "icon_hero.png", "Characters", "ButtonHeroClick", "#2f9be0", "textButHero"),
             ("ButtonShop", "icon_shop.png", "Shop", "ButtonShopClick", "#3fb24a", "textButShop"),
             ("ButtonOnline", "icon_online.png", "Online", "ButtonOnlineClick", "#16a9a0", "textButOnline"),
             ("ButtonSetting", "icon_settings.png", "Settings", "ButtonSettingClick", "#6f7b8a", "textButSetting")]
    # The social row: share, invite, friends (tools/pagegen/social.py has their dialogs).
    left.append(("ButtonShare", "icon_share.png", "Share", "ButtonShareFacebook", "#2457c5", None))
    # Captions stay 4 units inside the screen: the corner ones a little in from under their buttons,
    # and long ones (Russian) shrink to fit.
    buttons = [round_button("ButtonInvite", "icon_invite.png", "Invite", (40, -40), "ButtonInviteFacebook", (0, 1),
                            "#e64a8a", size=64, cap_w=88, cap_dx=8),
               round_button("ButtonFriends", "icon_friends.png", "Friends", (-40, -40), "ButtonFriendsClick", (1, 1),
                            "#16a9a0", size=64, cap_w=88, cap_dx=-8)]
    # How many players wait for an answer to their friend request.
    import social
    buttons[-1]["children"].append(social.badge())
    for i, (n, icon, cap, routine, tint, _) in enumerate(left):
        buttons.append(round_button(n, icon, cap, (62, 150 - i * 128), routine, L, tint, cap_w=116))
    for i, (n, icon, cap, routine, tint, _) in enumerate(right):
        buttons.append(round_button(n, icon, cap, (-62, 150 - i * 118), routine, R, tint, cap_w=116))

    def counter(name, icon, value_name, parent_name, routine, x):
        return ui(name, rect((x, -44), (150, 52), (0.5, 1)), image([0.05, 0.1, 0.25, 0.55], "panel.png", True), children=[
            ui("Icon", rect((-54, 0), (46, 46)), image("#ffffff", icon)),
            label(value_name, "0", (4, 0), (70, 40), 28),
            ui(parent_name, rect((0, -40), (10, 10))),
            ui("Plus", rect((60, 0), (40, 40)), image("#43b649", "button_round.png", ray=True), button(CAM, routine),
               children=[label("Label", "+", (0, 2), (36, 36), 30)]),
        ])

    # The coin balance under boards and keys: a balance of seven digits still fits between the
    # corner buttons, and coins are earned by running, so it has no "+".
    coins = ui("Coins", rect((0, -102), (176, 46), (0.5, 1)), image([0.05, 0.1, 0.25, 0.55], "panel.png", True),
               children=[ui("Icon", rect((-62, 0), (40, 40)), image("#ffffff", "bonus_coin.png")),
                         label("TextCoin", "0", (14, 0), (126, 38), 28, "#ffe27a"),
                         ui("ParentCoin", rect((0, -36), (10, 10)))])

    return ui("Menu", full(), children=[
        ui("TapArea", full(), image([0, 0, 0, 0], ray=True), button(CAM, "ButtonTapToPlay"),
           comment="A tap anywhere the buttons are not starts the run."),
        label("Title", "QUORVANE", (0, -162), (440, 84), 62, anchor=(0.5, 1), grad=("#fff27a", "#ff7a1a")),
        counter("Boards", "bonus_hoverboard.png", "TextSkis", "ParentSkis", "ButtonSkisMenuClick", -82),
        counter("Keys", "bonus_key.png", "TextKey", "ParentKey", "ButtonKeyMenuClick", 82),
        coins,
        *buttons,
        ui("TapToPlay", rect((0, 84), (400, 70), (0.5, 0)), text("TAP TO PLAY", 40),
           gradient("#ffffff", "#ffd54f"),
           {"type": "Animation", "clips": ["TapPulse"], "clip": "TapPulse", "playAutomatically": True}),
    ]), [n[5] for n in left + right]


def hud():
    TL, TR, BL = (0, 1), (1, 1), (0, 0)
    score = ui("Score", rect((-16, -18), (220, 58), TR, pivot=(1, 1)), image([0.05, 0.1, 0.25, 0.55], "panel.png", True),
               children=[label("TextScorePlay", "0000000", (0, 0), (200, 50), 36, grad=("#ffffff", "#bfe3ff"))])
    # Ends short of the score panel's left edge (x 244 on a 480-wide screen).
    coins = ui("Coins", rect((82, -18), (156, 52), TL, pivot=(0, 1)), image([0.05, 0.1, 0.25, 0.55], "panel.png", True),
               children=[ui("Icon", rect((-51, 0), (40, 40)), image("#ffffff", "bonus_coin.png")),
                         label("TextCoinPlay", "0", (12, 0), (110, 44), 32, "#ffe27a")])
    multiplier = ui("Multiplier", rect((-16, -82), (86, 48), TR, pivot=(1, 1)), image("#ff8f1f", "panel.png", True),
                    children=[label("TextXPointPlay", "x1", (0, 0), (76, 42), 30)])
    rival = ui("PanelHighScoreNow", rect((-16, -140), (220, 80), TR, pivot=(1, 1)),
               image([0.05, 0.1, 0.25, 0.55], "panel.png", True), active=False,
               comment="The rival to beat: picture, name, and the points still to go under their label.",
               children=[ui("Avatar", rect((-76, 0), (52, 52)), image("#ffffff", "avatar_null.png")),
                         label("TextHighScore", "HIGH SCORE", (26, 22), (150, 24), 18),
                         label("TextToBeat", "POINTS TO BEAT", (26, 1), (150, 18), 13, "#bfe3ff"),
                         label("TextPoints", "0", (26, -20), (150, 26), 22, "#ffd54f")])
    pause = ui("ButtonPause", rect((44, -44), (64, 64), TL), image("#ffffff", "icon_pause.png", ray=True),
               button(CAM, "ButtonPauseGameClick"))
    guide = ui("PanelGameGuide", rect((0, 40), (440, 220)), active=False, children=[
        ui("Back", rect((0, 0), (440, 150)), image([0.05, 0.1, 0.25, 0.6], "panel.png", True)),
        label("TextGuide", "", (0, 30), (400, 70), 40, grad=("#ffffff", "#ffd54f")),
        ui("ArrowGuide", rect((0, -40), (90, 60)), image("#ffd54f", "arrow.png")),
        ui("IconItemBuy", rect((-150, -40), (60, 60)), image("#ffffff", "bonus_headstart.png")),
    ], comment="The first-run tutorial: the text and the arrow follow the steps.")
    guide["components"].append(animator([("Pulse", "GuidePulse")], "Pulse", []))
    # Between the HUD's top panels (the rival and the challenge word end 294 from the top) and the
    # boost buttons (from 410), its swell included.
    banner = ui("PanelTextEffectBonus", rect((0, -352), (400, 104), (0.5, 1)), active=False, children=[
        # Deep behind the warm gradients of the words, so that both read over any scene.
        ui("Back", rect((0, 0), (400, 96)), image([0.42, 0.08, 0.36, 0.88], "panel.png", True)),
        ui("Texts", rect((0, 0), (400, 100)), children=[
            label("Top", "BONUS", (0, 23), (380, 50), 44, grad=("#fff27a", "#ff9600")),
            label("Bottom", "ROAD", (0, -23), (380, 50), 44, grad=("#ffffff", "#ff9600"))]),
    ], comment="The bonus-road banner.")
    banner["components"] += [animator([("Run", "BannerBonusRoad")], "Run", []), {"type": "DeactiveMessageBox"},
                             {"type": "PlayAudioOnEnable"}]
    return ui("Play", full(), active=False, children=[
        ui("ContainMesItems", rect((0, 160), (10, 10), (0.5, 0)),
           comment="The power-up countdowns stack here in two columns (x -175 and 175), rows 60 apart upward."),
        ui("ContainButtonBuy", rect((70, 150), (110, 240), (0, 0), pivot=(0.5, 0)),
           comment="The head-start and score-booster buttons (the first at the bottom)."),
        ui("ContainEffectAddPoint", rect((0, 0), (10, 10))),
        ui("ContainEffectAvatar", rect((-120, -180), (10, 10), TR)),
        coins, score, multiplier, rival, pause, guide,
        ui("PanelMissions", rect((0, -110), (170, 52), (0.5, 1)), image([0.05, 0.1, 0.25, 0.55], "panel.png", True),
           active=False, comment="The running mission: the item's icon and items picked / items wanted.",
           children=[ui("IconMissions", rect((-54, 0), (44, 44)), image("#ffffff", "item_star.png")),
                     ui("TextMissions", rect((22, 0), (100, 44)), children=[
                         label("TextMissions", "0/0", (0, 0), (100, 44), 28, grad=("#ffffff", "#ffd54f"))])]),
        # Below the rival panel and the race view, which show at the same time.
        ui("PanelChallenge", rect((0, -268), (300, 52), (0.5, 1)), image([1, 1, 1, 0.85], "panel.png", True),
           active=False, comment="The challenge word, one letter per copy of Text, taken letters in yellow.",
           children=[ui("Content", rect((0, 0), (280, 44)), children=[label("Text", "A", (0, 0), (30, 44), 34, color="#002846")])]),
        ui("PanelBonus", rect((0, 60), (300, 150)), {"type": "DisableMe"}, active=False,
           comment="A mission or challenge reward: child 1 holds the icon, the amount and a title.",
           children=[ui("Back", rect((0, 0), (300, 150)), image([0.05, 0.1, 0.25, 0.8], "panel.png", True)),
                     ui("Body", rect((0, 0), (300, 150)), children=[
                         ui("Icon", rect((-70, 10), (90, 90)), image("#ffffff", "bonus_coin.png")),
                         label("Amount", "x0", (50, 10), (150, 70), 44, grad=("#ffffff", "#ffd54f")),
                         label("Title", "", (0, -50), (280, 36), 24)])]),
        banner,
    ])


def bonus_curtain():
    """The full-screen curtain of the bonus road's way in and way out: it closes over the world
    (TriOpen), holds while the track is swapped (state BGEffectBonusRoadShow, which the runner
    waits for), opens on TriClose and goes. The HUD stays above it."""
    c = ui("PanelBGEffectBonus", full(), image([1, 0.54, 0.12, 0]), active=False,
           comment="The bonus road's curtain, closed while the track is swapped.", children=[
               ui("Glow", rect((0, 0), (900, 900)), image([1, 0.95, 0.6, 0], "button_round.png"))])
    a = animator([("Hidden", "BGEffectBonusRoadHidden"), ("Cover", "BGEffectBonusRoadCover"),
                  ("BGEffectBonusRoadShow", "BGEffectBonusRoadShow"), ("Reveal", "BGEffectBonusRoadReveal")], "Hidden",
                 [("any", "Cover", "TriOpen"), ("any", "Reveal", "TriClose")])
    a["transitions"].append({"from": "Cover", "to": "BGEffectBonusRoadShow", "exitTime": 1})
    c["components"] += [a, {"type": "DeactiveMessageBox"}]
    return c


def main_ui():
    m, _ = menu()
    return {
        "name": "MainPageUI",
        "comment": "The main page's canvas: the menu and the run's HUD, with the full-screen swipe area below both.",
        "components": [canvas(2)],
        "children": [
            ui("TouchInput", full(), {"type": "EventRelay", "target": CAM,
                                      "routines": ["InputButtonDown", "InputButtonStay", "InputButtonUp"]},
               {"type": "TouchArea", "target": "MainGameRoot/MainUI/TouchInput", "routineDown": "InputButtonDown",
                "routineMove": "InputButtonStay", "routineUp": "InputButtonUp"}),
            bonus_curtain(),
            ui("PanelCrackGlass", full(), image([1, 1, 1, 0.9], "crack_glass.png"), active=False,
               comment="The cracked glass of a crash into the screen."),
            hud(),
            m,
            ui("Flash", full(), image([1, 1, 1, 0])),
        ],
    }


# ---------------------------------------------------------------- dialogs

def save_me():
    return ui("DialogSaveMe", full(), dialog_animator(), {"type": "DeactiveMessageBox"},
              {"type": "MessageSaveMe", "iconCooldown": "RunDialogs/DialogSaveMe/Box/Ring",
               "textKey": "RunDialogs/DialogSaveMe/Box/ButtonSaveMe/Price",
               "totalTextKey": "RunDialogs/DialogSaveMe/Box/Owned/Text",
               "textSaveMe": "RunDialogs/DialogSaveMe/Box/Header/Title",
               "butGetKeys": "RunDialogs/DialogSaveMe/Box/ButtonGetKeys",
               "textButGetKeys": "RunDialogs/DialogSaveMe/Box/ButtonGetKeys/Label",
               "butShareVideo": "RunDialogs/DialogSaveMe/ButtonShareVideo",
               "textButUpVideo": "RunDialogs/DialogSaveMe/ButtonShareVideo/Label"},
              active=False, comment="The save-me offer: pay keys before the ring runs out, or tap beside it; "
                                    "with too few keys, the way to free ones.",
              children=[dim("RunDialogs/DialogSaveMe", "PanelOutsideClick"),
                        box(360, 480, "Title", "SAVE ME!", [
                            ui("RingBack", rect((0, 58), (190, 190)), image([0.1, 0.2, 0.45, 0.25], "ring.png")),
                            ui("Ring", rect((0, 58), (190, 190)),
                               image("#2fd3ff", "ring.png", imageType=2, fillMethod=2, fillOrigin=2, fillAmount=1)),
                            ui("Key", rect((0, 58), (110, 110)), image("#ffffff", "bonus_key.png")),
                            ui("ButtonSaveMe", rect((0, -96), (220, 80)), image("#43b649", "button.png", True, ray=True),
                               button("RunDialogs/DialogSaveMe", "ButtonSaveMeClick"), children=[
                                   ui("Icon", rect((-42, 4), (50, 50)), image("#ffffff", "bonus_key.png")),
                                   label("Price", "1", (26, 4), (90, 56), 38)]),
                            ui("Owned", rect((0, -156), (200, 34)), children=[
                                ui("Icon", rect((-40, 0), (30, 30)), image("#ffffff", "bonus_key.png")),
                                label("Text", "0", (16, 0), (80, 30), 24, "#2457c5")]),
                            pill("ButtonGetKeys", "GET KEYS", (0, -206), (220, 58), "#ff8f1f",
                                 "RunDialogs/DialogSaveMe", "ButtonGetKeysClick", font=24),
                        ]),
                        share_video("RunDialogs/DialogSaveMe", -296)])


def share_video(d, y):
    """The dialog's share-video button under its box: shares the run; grey once used, until the dialog opens again."""
    b = d + "/ButtonShareVideo"
    return ui("ButtonShareVideo", rect((0, y), (250, 62)), image("#2457c5", "button.png", True, ray=True),
              button(d, "ButtonShareVideoClick"),
              {"type": "ButtonStatus", "myBackground": b, "myText": b + "/Label", "myIcon": b + "/Icon",
               "enableColorBackground": "#2457c5", "disableColorBackground": "#8c949e",
               "disableColorText": [0.85, 0.85, 0.85, 1]},
              children=[ui("Icon", rect((-92, 3), (38, 38)), image("#ffffff", "icon_share.png")),
                        label("Label", "SHARE VIDEO", (20, 4), (180, 46), 24)])


def not_enough_keys():
    return ui("DialogNotEnoughKeys", full(), dialog_animator(), {"type": "DeactiveMessageBox"},
              {"type": "MessageBuyKeys", "textTitle": "RunDialogs/DialogNotEnoughKeys/Box/Header/Title",
               "textButGetKeys": "RunDialogs/DialogNotEnoughKeys/Box/ButtonGetKeys/Label"}, active=False,
              comment="Too few keys for the save-me: free keys, try again, or give up.",
              children=[dim(), box(380, 440, "Title", "KEYS", [
                  ui("Key", rect((0, 100), (110, 110)), image("#ffffff", "bonus_key.png")),
                  label("TextNeedKeys", "Keys needed 2", (0, 20), (320, 44), 28, "#2457c5"),
                  ui("Owned", rect((0, -22), (200, 34)), children=[
                      ui("Icon", rect((-40, 0), (30, 30)), image("#ffffff", "bonus_key.png")),
                      label("TextTotalKeySave", "0", (16, 0), (80, 30), 24, "#2457c5")]),
                  pill("ButtonGetKeys", "GET KEYS", (0, -82), (250, 62), "#ff8f1f", "RunDialogs/DialogNotEnoughKeys",
                       "ButtonGetKeys", font=26),
                  pill("ButtonApply", "Apply", (-84, -160), (150, 70), "#43b649", "RunDialogs/DialogNotEnoughKeys",
                       "ButtonApply"),
                  pill("ButtonCancel", "Cancel", (84, -160), (150, 70), "#e53935", "RunDialogs/DialogNotEnoughKeys",
                       "ButtonCancel"),
              ], header="#e64a8a")])


def pause():
    d = "RunDialogs/DialogPause"
    return ui("DialogPause", full(), dialog_animator(unscaled=True), {"type": "DeactiveMessageBox"},
              {"type": "MessagePauseGame", "countTimeResume": "RunDialogs/CountTimeResume", "effectCount": "CountNumber",
               "textSetting": d + "/Box/ButtonSetting/Label", "textGoHome": d + "/Box/ButtonHome/Label",
               "butShareVideo": d + "/ButtonShareVideo", "textButUpVideo": d + "/ButtonShareVideo/Label"},
              active=False, comment="The pause: the world stands still until the countdown after resume ends.",
              children=[dim(), box(360, 430, "Title", "II", [
                  ui("ButtonResume", rect((0, 70), (130, 130)), image("#43b649", "button_round.png", ray=True),
                     button(d, "ButtonCloseClick"),
                     children=[label("Label", "\u25b6", (6, 0), (90, 90), 64)]),
                  pill("ButtonHome", "Home", (0, -60), (240, 70), "#ff8f1f", d, "ButtonHomeClick"),
                  pill("ButtonSetting", "Settings", (0, -142), (240, 70), "#2f9be0", d, "ButtonSettingClick"),
              ]), share_video(d, -280)])


def count_time():
    return ui("CountTimeResume", full(), {"type": "MessageTimeCount", "effectTimeShow": "CountNumber",
                                          "textStartIn": "RunDialogs/CountTimeResume/TextStartIn"},
              active=False, comment="The 3-2-1 before the run goes on; the numbers run on unscaled time.",
              children=[ui("Dim", full(), image([0.02, 0.07, 0.17, 0.35])),
                        label("TextStartIn", "Start in", (0, 90), (400, 60), 40, grad=("#ffffff", "#ffd54f"))])


def bonus_first():
    d = "RunDialogs/DialogBonusFirst"
    return ui("DialogBonusFirst", full(), dialog_animator(), {"type": "DeactiveMessageBox"}, {"type": "MessageBonusFirst"},
              active=False, comment="The one-time gift after the first run.",
              children=[dim(), box(400, 470, "Title", "BONUS", [
                  ui("Rays", rect((0, 90), (260, 260)), image([1, 0.85, 0.3, 1], "rays.png")),
                  ui("Coin", rect((-56, 90), (110, 110)), image("#ffffff", "bonus_coin.png")),
                  ui("Board", rect((60, 90), (120, 120)), image("#ffffff", "bonus_hoverboard.png")),
                  label("Content", "5000 coins and a new hoverboard!", (0, -40), (340, 100), 24, "#2457c5",
                        best=True),
                  pill("ButtonClose", "OK", (0, -160), (220, 76), "#43b649", d, "ButtonCloseBox"),
              ], header="#3fb24a")])


def templates():
    boost = ui("BoostButton", rect((0, 0), (96, 96), pivot=(0.5, 0)), image("#ffffff", "button_round.png", ray=True),
               {"type": "ButtonItemBuy"}, button(".", "ClickButton"),
               animator([("Open", "BoostOpen"), ("Close", "BoostClose")], "Open", [("any", "Close", "TriClose"),
                                                                                   ("any", "Open", "TriOpen")]),
               children=[ui("Icon", rect((0, 4), (70, 70)), image("#ffffff", "bonus_headstart.png")),
                         ui("Number", rect((30, -30), (40, 40)), image("#e53935", "button_round.png"),
                            text("1", 22)),
                         ui("IconLock", rect((0, 0), (96, 96)), image([0, 0, 0, 0.45], "button_round.png"),
                            children=[label("Mark", "\u2715", (0, 0), (60, 60), 44, "#ffffff")])])
    number = ui("CountNumber", rect((0, 0), (200, 200)), text("3", 120, best=False),
                gradient("#ffffff", "#ffd54f"), {"type": "UpdateCountTime"},
                {"type": "Animation", "clips": ["CountTick"], "clip": "CountTick", "playAutomatically": True,
                 "unscaledTime": True})
    effect = ui("EffectAddPoint", rect((0, 0), (90, 40)), text("+1", 28, color="#7cff6b"))

    def countdown(name, tint):
        return ui(name, rect((0, 0), (110, 52), pivot=(0.5, 0)), image([0.05, 0.1, 0.25, 0.7], "panel.png", True),
                  animator([("Open", "BoostOpen"), ("Close", "PanelItemClose")], "Open",
                           [("any", "Close", "TriClose"), ("any", "Open", "TriOpen")]),
                  comment="A power-up's countdown: the icon, the time left as a bar, the boards in stock.",
                  children=[ui("Icon", rect((-30, 0), (44, 44)), image("#ffffff", "bonus_coin.png")),
                            ui("BarBack", rect((22, -12), (52, 10)), image([0, 0, 0, 0.4], "panel.png", True)),
                            ui("RunTime", rect((22, -12), (52, 10)),
                               image(tint, "panel.png", imageType=2, fillMethod=0, fillOrigin=0, fillAmount=1)),
                            ui("Number", rect((22, 10), (52, 26)), text("", 20, color="#ffe27a"))])
    left = countdown("PanelEatItemLeft", "#49e37d")
    right = countdown("PanelEatItemRight", "#2fd3ff")
    chaser = {"name": "ChaserEnemy", "template": "Chaser",
              "comment": "The chaser body with its behaviour: close behind the runner, far and hidden when it falls back.",
              "components": [{"type": "EnemyController", "aniRun": "hero/ChaserRun",
                              "aniJump": "hero/ChaserJump", "aniFall": "hero/ChaserFall", "aniStan": "hero/ChaserStun",
                              "aniAttack": "hero/ChaserAttack", "aniIdleStart": "hero/ChaserIdleStart",
                              "pointZNear": -4, "pointZFar": -22, "pointX": 0}]}
    def part(name, pos, size, color, mesh="box"):
        return {"name": name, "position": list(pos),
                "components": [{"type": "MeshRenderer", "mesh": mesh, "size": list(size), "color": color}]}
    car = {"name": "PoliceCar",
           "comment": "The chaser's car, parked behind the runner on the menu; it goes a few seconds into a run.",
           "children": [
               part("Body", (0, 0.75, 0), (2.6, 1.0, 5.6), "#f4f4f4"),
               part("Doors", (0, 0.8, 0.1), (2.64, 0.5, 2.4), "#1f3f8f"),
               part("Hood", (0, 1.0, 1.9), (2.5, 0.3, 1.6), "#f4f4f4"),
               part("Cabin", (0, 1.65, -0.3), (2.3, 0.85, 2.8), "#1f3f8f"),
               part("Windscreen", (0, 1.65, 1.12), (2.1, 0.7, 0.06), "#27323f"),
               part("Rear", (0, 1.65, -1.72), (2.1, 0.7, 0.06), "#27323f"),
               part("BarRed", (-0.5, 2.17, -0.3), (0.9, 0.22, 0.45), "#e8322e"),
               part("BarBlue", (0.5, 2.17, -0.3), (0.9, 0.22, 0.45), "#2f6fd6"),
               part("LampL", (-0.85, 0.85, 2.82), (0.5, 0.25, 0.06), "#fff4c2"),
               part("LampR", (0.85, 0.85, 2.82), (0.5, 0.25, 0.06), "#fff4c2"),
               *[part("Wheel%d" % i, (x, 0.42, z), (0.42, 0.84, 0.84), "#2a2a2e", "cylinder")
                 for i, (x, z) in enumerate([(-1.25, 1.8), (1.25, 1.8), (-1.25, -1.8), (1.25, -1.8)])],
           ]}
    # Wheels lie on their side: a cylinder turned about z.
    for w in car["children"][-4:]:
        w["rotation"] = [0, 0, 90]
    return [boost, number, effect, left, right, chaser, car]


def dialogs():
    return {
        "name": "RunDialogsCanvas",
        "comment": "The dialogs over a run: save-me, not enough keys, pause, its countdown and the first-run bonus.",
        "components": [canvas(6)],
        "children": [save_me(), not_enough_keys(), pause(), count_time(), bonus_first()],
    }


# ---------------------------------------------------------------- the game scene

def page_fields(captions):
    m = "MainGameRoot/MainUI/Menu"
    p = "MainGameRoot/MainUI/Play"
    d = "RunDialogs"
    f = {
        "type": "PageMainGame",
        "containMainGame": "MainGameRoot", "containUIMenu": m, "containUIPlay": p,
        "containAchievement": "AchievementRoot", "containHighScore": "HighScoreRoot",
        "textSkis": m + "/Boards/TextSkis", "textKey": m + "/Keys/TextKey", "textCoin": m + "/Coins/TextCoin",
        "parentSkis": m + "/Boards/ParentSkis", "parentKey": m + "/Keys/ParentKey", "parentCoin": m + "/Coins/ParentCoin",
        "textNeedKeys": d + "/DialogNotEnoughKeys/Box/TextNeedKeys",
        "textTotalKeySave": d + "/DialogNotEnoughKeys/Box/Owned/TextTotalKeySave",
        "textCoinPlay": p + "/Coins/TextCoinPlay", "textScorePlay": p + "/Score/TextScorePlay",
        "textXPointPlay": p + "/Multiplier/TextXPointPlay", "textHighScore": p + "/PanelHighScoreNow/TextPoints",
        "textToBeat": p + "/PanelHighScoreNow/TextToBeat",
        "containMesItems": p + "/ContainMesItems", "containButtonBuy": p + "/ContainButtonBuy",
        "containEffectAddPoint": p + "/ContainEffectAddPoint",
        "panelShowBuyItems": "BoostButton", "panelEffectAddPoint": "EffectAddPoint",
        "panelShowEatItemsLeft": "PanelEatItemLeft", "panelShowEatItemsRight": "PanelEatItemRight",
        "panelHighScoreNow": p + "/PanelHighScoreNow", "panelGameGuide": p + "/PanelGameGuide",
        "panelMissions": p + "/PanelMissions", "panelChallenge": p + "/PanelChallenge", "panelBonus": p + "/PanelBonus",
        "panelCrackGlass": "MainGameRoot/MainUI/PanelCrackGlass", "panelFakeCity": "FakeCity",
        "panelBGEffectBonus": "MainGameRoot/MainUI/PanelBGEffectBonus",
        "panelTextEffectBonus": p + "/PanelTextEffectBonus",
        "buttonPause": p + "/ButtonPause",
        "mesSaveMeBox": d + "/DialogSaveMe", "mesPauseGame": d + "/DialogPause", "mesCountTime": d + "/CountTimeResume",
        "butShareVideo": d + "/DialogPause/ButtonShareVideo",
        "mesNotEnoughKey": d + "/DialogNotEnoughKeys", "bonusFirstBox": d + "/DialogBonusFirst",
        "missionsBox": "Dialogs/DialogMissions", "challengeBox": "Dialogs/DialogChallenge",
        "missions": "MainPage/Missions", "challenge": "MainPage/Challenge",
        # Behind the runner's shoulder: the free band between the runner and the right-hand
        # buttons is narrow on a tall phone (at 1080x1920 the buttons start at 0.75 of the width),
        # so the chaser stands back where it is small enough to fit there.
        "enemyLeft": "ChaserEnemy", "pointStartEnemyLeft": [-1.8, 0, -9],
        "policeCar": "PoliceCar", "pointPoliceCar": [4, 0, -16],
        "musicOn": CAM, "terrain": CAM, "touchArea": "MainGameRoot/MainUI/TouchInput",
        "textTapToPlay": m + "/TapToPlay",
        "textButMission": m + "/ButtonMissions/Label", "textButChallenge": m + "/ButtonChallenge/Label",
        "textButTopRun": m + "/ButtonTopRun/Label", "textButHero": m + "/ButtonHero/Label",
        "textButShop": m + "/ButtonShop/Label", "textButOnline": m + "/ButtonOnline/Label",
        "textButSetting": m + "/ButtonSetting/Label",
        "textButShare": m + "/ButtonShare/Label", "textButInvite": m + "/ButtonInvite/Label",
        "textButFriends": m + "/ButtonFriends/Label", "badgeFriends": m + "/ButtonFriends/Badge",
        "textBadgeFriends": m + "/ButtonFriends/Badge/Count",
        "textButApply": d + "/DialogNotEnoughKeys/Box/ButtonApply/Label",
        "textButCancel": d + "/DialogNotEnoughKeys/Box/ButtonCancel/Label",
        "textTitleBonusFirst": d + "/DialogBonusFirst/Box/Header/Title",
        "textContentBonusFirst": d + "/DialogBonusFirst/Box/Content",
        "textButtonBonusFirst": d + "/DialogBonusFirst/Box/ButtonClose/Label",
        # The pages where coins are spent (tools/pagegen/shopgen.py writes them).
        "containHeroConstruct": "PageHero", "containShopItem": "PageShop", "containOpenBox": "PageBox",
        "getKeysBox": "FreeDialogs/DialogGetKeys", "getSkisBox": "FreeDialogs/DialogGetSkis",
        "parSpeedFly": CAM + "/SpeedLines",
        # The menu camera is hung from it at the start and it follows the saved ground height.
        "parentCam": "CameraGround",
        "parReborn": "RunEffects/Reborn", "parSkisCollider": "RunEffects/BoardBreak",
    }
    import social
    f.update(social.page_fields())
    # The screens around the run (around.py) keep their links when this page is written again.
    from around import page_fields as around_fields
    f.update(around_fields())
    return f


def speed_lines():
    """The flight's speed lines (the runner's parSpeedFly): thin pale streaks that come from a ring
    ahead of the camera and rush past its edges, leaving the middle, where the runner flies, clear.
    They ride with the camera; a few at a time, additive, cheap on a software rasteriser."""
    return {"name": "SpeedLines", "position": [0, -1.0, 22], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "loop": True, "duration": 1, "rate": 48, "burst": 0,
        "life": [0.22, 0.32], "speed": [70, 90], "spread": 2, "direction": [0, 0, -1],
        "shapeRadius": 5, "shapeRing": True, "stretch": 0.07,
        "sizeOverLife": [0.07, 0.12, 0.09], "sizeJitter": 0.3,
        "colorStart": [1, 1, 1, 0.8], "colorEnd": [0.85, 0.95, 1, 0.1], "additive": True,
        "maxParticles": 20, "worldSpace": False}]}


def run_effects():
    """The run's one-shot effects that are not the camera's: the revival's burst (parReborn) and the
    board breaking on a crash (parSkisCollider). Each waits idle here and is played from the runner's
    feet, world-space, so it stays where it went off; a few small additive spots, gone within a second."""
    def ps(name, pos, **o):
        c = {"type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 0.1, "rate": 0,
             "additive": True, "worldSpace": True}
        c.update(o)
        return {"name": name, "position": list(pos), "components": [c]}
    reborn = {"name": "Reborn", "children": [
        # A ring of golden sparks rising round the runner...
        ps("Ring", (0, 0.2, 0), burst=28, maxParticles=28, life=[0.9, 1.2], speed=[6, 8], spread=8,
           direction=[0, 1, 0], shapeRadius=1.4, shapeRing=True, drag=1.5, stretch=0.12, additive=False,
           sizeOverLife=[0.3, 0.35, 0.15], sizeJitter=0.3, colorStart=[1, 0.85, 0.25, 1], colorEnd=[1, 0.55, 0.1, 0]),
        # ... and a pale flash thrown out from its body.
        ps("Flash", (0, 1.7, 0), burst=16, maxParticles=16, life=[0.6, 0.8], speed=[5, 7], spread=180,
           drag=2.5, sizeOverLife=[0.9, 0.8, 0.2], sizeJitter=0.3, colorStart=[0.9, 1, 1, 0.9],
           colorEnd=[0.45, 0.8, 1, 0]),
    ]}
    board = {"name": "BoardBreak", "children": [
        # Hot sparks sprayed up and ahead from the board, streaked by their speed, falling back...
        ps("Sparks", (0, 0.4, 0.4), burst=24, maxParticles=24, life=[0.45, 0.7], speed=[7, 11], spread=70,
           direction=[0, 1, 0.6], gravity=1.2, stretch=0.05, sizeOverLife=[0.26, 0.3, 0.12], sizeJitter=0.3,
           colorStart=[1, 0.95, 0.6, 1], colorEnd=[1, 0.4, 0.1, 0]),
        # ... and the board's pieces, bigger and solid, tumbling out to the sides.
        ps("Pieces", (0, 0.4, 0), burst=10, maxParticles=10, life=[0.6, 0.9], speed=[4, 7], spread=70,
           direction=[0, 1, 0], gravity=1.2, shapeRadius=0.5, additive=False,
           sizeOverLife=[0.6, 0.5, 0.35], sizeJitter=0.35, colorStart=[0.45, 0.9, 1, 1],
           colorEnd=[0.25, 0.55, 1, 0]),
    ]}
    # Where a coin is taken: one pool of small gold glints for every coin, emitted at its place.
    sparkle = ps("CoinSparkle", (0, 0, 0), burst=0, maxParticles=96, life=[0.28, 0.45], speed=[2.5, 4.5], spread=180,
                 drag=3, gravity=0.25, stretch=0.025, sizeOverLife=[0.3, 0.26, 0.04], sizeJitter=0.35,
                 colorStart=[1, 0.92, 0.45, 1], colorEnd=[1, 0.7, 0.15, 0])
    # The magnet's pull: each pulled coin leaves a short fading trail.
    trail = ps("MagnetTrail", (0, 0, 0), burst=0, maxParticles=128, life=[0.22, 0.32], speed=[0, 0.3], spread=180,
               sizeOverLife=[0.24, 0.18, 0.02], sizeJitter=0.2, colorStart=[1, 0.85, 0.3, 0.8],
               colorEnd=[0.9, 0.35, 1, 0])

    def aura(name, comment, systems):
        return {"name": name, "active": False, "comment": comment, "children": systems}

    def loop(name, pos, **o):
        c = ps(name, pos, **o)
        c["components"][0].update(loop=True, duration=1)
        return c
    auras = [
        aura("AuraMagnet", "The magnet's field: a ring of sparks turning round the runner's waist.", [
            loop("Ring", (0, 1.0, 0), rate=36, maxParticles=24, life=[0.45, 0.6], speed=[0.2, 0.5], spread=90,
                 direction=[0, 1, 0], shapeRadius=1.05, shapeRing=True, worldSpace=False,
                 sizeOverLife=[0.12, 0.22, 0.04], sizeJitter=0.3, colorStart=[0.55, 0.75, 1, 0.9],
                 colorEnd=[0.85, 0.4, 1, 0])]),
        aura("AuraSneaker", "The sneakers' trail, left behind at the feet.", [
            loop("Left", (-0.16, 0.12, -0.1), rate=30, maxParticles=14, life=[0.3, 0.42], speed=[0.5, 1],
                 spread=20, direction=[0, 0.3, -1], sizeOverLife=[0.22, 0.16, 0.02], stretch=0.05,
                 colorStart=[0.45, 1, 0.55, 0.9], colorEnd=[0.2, 0.8, 1, 0]),
            loop("Right", (0.16, 0.12, -0.1), rate=30, maxParticles=14, life=[0.3, 0.42], speed=[0.5, 1],
                 spread=20, direction=[0, 0.3, -1], sizeOverLife=[0.22, 0.16, 0.02], stretch=0.05,
                 colorStart=[0.45, 1, 0.55, 0.9], colorEnd=[0.2, 0.8, 1, 0])]),
        aura("AuraBoard", "The hoverboard's glow under the feet.", [
            loop("Glow", (0, 0.08, 0), rate=22, maxParticles=14, life=[0.4, 0.6], speed=[0.05, 0.2], spread=90,
                 shapeRadius=0.35, worldSpace=False, sizeOverLife=[0.7, 0.9, 0.5], sizeJitter=0.25,
                 colorStart=[0.35, 0.9, 1, 0.35], colorEnd=[0.3, 0.5, 1, 0])]),
        aura("AuraJetpack", "The jetpack's flame from the tanks on the runner's back.", [
            loop("Flame", (0, 1.0, -0.4), rate=60, maxParticles=24, life=[0.18, 0.28], speed=[3, 5], spread=10,
                 direction=[0, -1, -0.25], sizeOverLife=[0.38, 0.3, 0.05], sizeJitter=0.3, stretch=0.03,
                 colorStart=[1, 0.85, 0.35, 1], colorEnd=[1, 0.25, 0.05, 0])]),
    ]
    feedback = {"type": "RunFeedback", "coinSparkle": "RunEffects/CoinSparkle", "magnetTrail": "RunEffects/MagnetTrail",
                "coinCounter": "MainGameRoot/MainUI/Play/Coins", "flash": "MainGameRoot/MainUI/Flash",
                "burst": CAM + "/Burst", "audioBurst": "sounds/celebrate.wav",
                "auraMagnet": "RunEffects/AuraMagnet", "auraSneaker": "RunEffects/AuraSneaker",
                "auraBoard": "RunEffects/AuraBoard", "auraJetpack": "RunEffects/AuraJetpack"}
    return {"name": "RunEffects", "comment": "The run's effects: one-shot ones played from the runner where they go off, "
                                             "the coins' glints and trails, the worn power-ups' looks.",
            "components": [feedback], "children": [reborn, board, sparkle, trail, *auras]}


def burst():
    """The burst of a new best, a mission done or a challenge letter: confetti thrown up before the
    camera, in its space, so it reads wherever the runner is."""
    def part(name, colour, end, pos):
        return {"name": name, "position": list(pos), "components": [{
            "type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 0.1, "rate": 0,
            "burst": 22, "maxParticles": 22, "life": [0.8, 1.2], "speed": [5, 8], "spread": 55,
            "direction": [0, 1, -0.2], "gravity": 0.7, "drag": 0.8, "shapeRadius": 0.3,
            "sizeOverLife": [0.28, 0.3, 0.16], "sizeJitter": 0.35, "colorStart": colour, "colorEnd": end,
            "additive": False, "worldSpace": False}]}
    return {"name": "Burst", "position": [0, -0.5, 9], "children": [
        part("Gold", [1, 0.85, 0.2, 1], [1, 0.6, 0.1, 0], (-1.6, 0, 0)),
        part("Pink", [1, 0.35, 0.65, 1], [0.9, 0.2, 0.9, 0], (1.6, 0, 0)),
        part("Cyan", [0.3, 0.9, 1, 1], [0.3, 0.5, 1, 0], (0, 0.2, 0)),
    ]}


def wire_scene():
    with open(SCENE) as fh:
        scene = json.load(fh)
    import social
    objs = [o for o in scene["objects"]
            if o.get("name") not in ("MainGameRoot", "RunDialogs", "SocialDialogs", "FacebookController", "RunEffects",
                                     "CameraGround")]
    for o in objs:
        # The scene's own canvases (the day's dialogs, the opening transition) fit like the pages'.
        for comp in o.get("components", []):
            if comp.get("type") == "Canvas":
                comp["fitReference"] = True
        if o.get("name") == CAM:
            comps = [c for c in o["components"] if c["type"] not in ("MenuTrackSetup", "PageMainGame")]
            o["components"] = [page_fields(None)] + comps
            o["children"] = [c for c in o.get("children", []) if c.get("name") not in ("SpeedLines", "Burst")] + [
                speed_lines(), burst()]
            if not o["children"]:
                del o["children"]
    root = {
        "name": "MainGameRoot",
        "comment": "The main page's root: its canvas, and the runner and chaser it builds on the menu.",
        "components": [animator([("Menu", "PageReset"), ("Play", "PagePlay")], "Menu",
                                [("any", "Play", "TriPlay"), ("any", "Menu", "TriReset")]),
                       {"type": "EventRelay", "target": CAM, "routines": ["StartMainGame"]}],
        "children": [dict(main_ui(), name="MainUI")],
    }
    idx = next(i for i, o in enumerate(objs) if o.get("name") == "Dialogs")
    objs.insert(idx, root)
    objs.insert(idx + 1, dict(dialogs(), name="RunDialogs"))
    objs.insert(idx + 2, social.dialogs())
    objs.insert(0, social.controller())
    objs.insert(objs.index(next(o for o in objs if o.get("name") == CAM)) + 1, run_effects())
    objs.insert(objs.index(next(o for o in objs if o.get("name") == CAM)),
                {"name": "CameraGround", "comment": "The menu camera's parent, at the saved ground height."})
    scene["objects"] = objs
    with open(SCENE, "w") as fh:
        json.dump(scene, fh, indent=1, ensure_ascii=False)
        fh.write("\n")


def main():
    os.makedirs(TPL, exist_ok=True)
    with open(os.path.join(TPL, "main.json"), "w") as fh:
        json.dump({"templates": templates()}, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    for name, clip in clips().items():
        clip = {"comment": clip.pop("comment"), "name": name, **clip}
        with open(os.path.join(ANIM, name + ".json"), "w") as fh:
            json.dump(clip, fh, indent=1)
            fh.write("\n")
    wire_scene()


if __name__ == "__main__":
    main()
