#!/usr/bin/env python3
"""Writes the pages after a run into the game scene: the results page (figures, the runner, the
double-coins offer, the leaderboard tabs and their list templates) and the new-high-score page.
Each is a root of its own, shown in place of the main page, its behaviour on the child
"MainCamera". Run again after changing a layout here: python3 tools/pagegen/resultsgen.py
(pagegen.py keeps these roots; run this one after it.)

Layouts are in reference units of a 480 x 800 portrait screen.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pagegen import (SCENE, TPL, canvas, ui, rect, full, image, text, label, button, gradient, round_button,  # noqa: E402
                     pill)

ACH = "AchievementRoot"
HS = "HighScoreRoot"
ACAM = ACH + "/MainCamera"
HCAM = HS + "/MainCamera"
PANEL = [0.05, 0.1, 0.25, 0.72]
TABS = [("Friend", "ButtonTopFacebookClick", "TOP FRIEND"), ("Country", "ButtonTopCountryClick", "TOP COUNTRY"),
        ("World", "ButtonTopWorldClick", "TOP WORLD"), ("Multiplayer", "ButtonTopMultiplayerClick", "MULTIPLAYER")]
ROW_H = 64
# 280 high with the tabs: the ground in view above it is where the runner stands.
LIST_W, LIST_H = 440, 210


def list_template(name):
    """A scrolling list: Content holds the row "Item" (rank, avatar, name, score) and its copies."""
    row = ui("Item", rect((0, 0), (LIST_W - 10, ROW_H - 6), (0.5, 1), pivot=(0.5, 1)),
             image("#ffffff", "panel.png", True), children=[
                 label("Index", "1", (-182, 0), (56, 44), 28, color="#e8741a"),
                 ui("Avatar", rect((-124, 0), (50, 50)), image("#ffffff", "avatar_null.png")),
                 label("Name", "", (4, 0), (188, 44), 24, color="#1a2a55", align=3),
                 label("Score", "0", (150, 0), (104, 44), 26, color="#1a2a55", align=5),
                 # "Race this run", on a best the server replayed (the page shows it, binds it and
                 # shortens the name to end before it).
                 ui("ButtonRace", rect((88, 0), (74, 40)), image("#ff9f1a", "button.png", True, ray=True),
                    {"type": "Button"}, active=False,
                    children=[label("Label", "RACE", (0, 2), (64, 30), 18)]),
             ])
    return {"name": name, "comment": "A leaderboard tab's list: rows of rank, avatar, name, score and a race button.",
            "components": [rect((0, 0), (LIST_W, LIST_H), (0.5, 1), pivot=(0.5, 1)),
                           image([0, 0, 0, 0], ray=True), {"type": "RectMask"},
                           {"type": "ScrollRect", "vertical": True, "horizontal": False, "movementType": 2}],
            "children": [ui("Content", rect((0, 0), (LIST_W, ROW_H), (0.5, 1), pivot=(0.5, 1)), children=[row])]}


def counter(name, icon, value_name, x):
    return ui(name, rect((x, -40), (150, 52), (0.5, 1)), image(PANEL, "panel.png", True), children=[
        ui("Icon", rect((-50, 0), (44, 44)), image("#ffffff", icon)),
        label(value_name, "0", (18, 0), (90, 40), 28)])


def loading(name):
    """The tab's loading label; "Failed" takes its place when the list could not be fetched."""
    return ui(name, rect((0, -80), (300, 60), (0.5, 1)), children=[
        ui("TextLoading", rect((0, 0), (300, 60)), text("Loading", 30), gradient("#ffffff", "#bfe3ff"),
           {"type": "TextLoading", "startOnEnable": True}),
        ui("Failed", rect((0, 0), (300, 60)), active=False, children=[
            label("TextFailed", "Could not load", (0, 0), (380, 50), 28, color="#ffd0c0"),
            pill("ButtonRetry", "RETRY", (0, -72), (230, 66), "#ff9f1a", ACAM, "ButtonRetryClick",
                 label_name="TextRetry", font=26)])])


def tab_parent(name, children, active=False):
    return ui("List" + name, rect((0, -58), (LIST_W, LIST_H), (0.5, 1), pivot=(0.5, 1)), children=children,
              active=active)


def achievement():
    tabs = []
    for i, (n, routine, cap) in enumerate(TABS):
        tabs.append(ui("Tab" + n, rect((-165 + i * 110, -24), (106, 48), (0.5, 1)),
                       image("#2457c5" if n != "Country" else "#ff9f1a", "button.png", True, ray=True),
                       button(ACAM, routine), children=[label("Label", cap, (0, 2), (100, 44), 16)]))
    friend = tab_parent("Friend", [
        ui("OwnRow", rect((0, -8), (LIST_W - 10, ROW_H - 6), (0.5, 1), pivot=(0.5, 1)),
           image("#ffd44d", "panel.png", True), children=[
               label("Index", "-", (-182, 0), (56, 44), 28, color="#1a2a55"),
               ui("Avatar", rect((-124, 0), (50, 50)), image("#ffffff", "avatar_null.png")),
               label("Name", "", (4, 0), (188, 44), 24, color="#1a2a55", align=3),
               label("Score", "0", (150, 0), (104, 44), 26, color="#1a2a55", align=5)]),
        # Under the own row and inside the list's area: the gift, then its button, clear of PLAY below.
        ui("PanelFBLogin", rect((0, -66), (400, 140), (0.5, 1), pivot=(0.5, 1)), children=[
            label("TextNoteBonus", "GET 10000 COINS IMMEDIATELY", (0, -32), (380, 56), 24, anchor=(0.5, 1),
                  grad=("#fff27a", "#ff9f1a")),
            pill("ButtonLogin", "LOG IN", (0, -34), (300, 64), "#3b5bb5", ACAM, "ButtonLoginFacebook",
                 label_name="TextLoginFB", font=24)]),
        loading("LoadingFriend"),
    ])
    page = ui("AchievementUI", full(), canvas(3), children=[
        ui("Shade", rect((0, 0), (0, 330), (0, 0), (1, 0), pivot=(0.5, 0)), image([0.02, 0.06, 0.18, 0.35])),
        counter("Coins", "bonus_coin.png", "TextCoin", -82),
        counter("Keys", "bonus_key.png", "TextKey", 82),
        label("Title", "TOP RUN", (0, -104), (440, 56), 44, anchor=(0.5, 1), grad=("#fff27a", "#ff7a1a")),
        ui("ScoreBox", rect((-16, -136), (230, 190), (1, 1), pivot=(1, 1)), image(PANEL, "panel.png", True),
           comment="The run's figures, counting up; the runner stands to their left.", children=[
               label("TextScore", "SCORE", (0, 66), (200, 36), 26, color="#bfe3ff"),
               label("TextHighScore", "0", (0, 24), (210, 54), 46, grad=("#ffffff", "#ffd54f"),
                     best=False),
               ui("CoinIcon", rect((-70, -30), (40, 40)), image("#ffffff", "bonus_coin.png")),
               label("TextHighCoin", "0", (20, -30), (140, 44), 34, align=3, best=False),
               # A glossy pill like the page's other buttons; it blinks blue and green while the offer stands.
               ui("ButtonDoubleCoin", rect((0, -70), (206, 48)), image("#2457c5", "button.png", True, ray=True),
                  button(ACAM, "DoubleCoins"), children=[
                      ui("Icon", rect((-78, 3), (30, 30)), image("#ffffff", "bonus_coin.png")),
                      label("TextDoubleCoin", "Double coins", (16, 3), (150, 34), 22)])]),
        ui("Board", rect((0, 100), (464, 280), (0.5, 0), pivot=(0.5, 0)), image(PANEL, "panel.png", True),
           comment="The leaderboard: four tabs over one list area.", children=[
               *tabs, friend,
               tab_parent("Country", [loading("LoadingCountry")], True),
               tab_parent("World", [loading("LoadingWorld")]),
               tab_parent("Multiplayer", [loading("LoadingMultiplayer")]),
           ]),
        round_button("ButtonHome", "arrow.png", "", (-150, 50), "ButtonGoHomeClick", (0.5, 0), "#6f7b8a", ACAM, 76),
        ui("ButtonPlay", rect((0, 50), (200, 80), (0.5, 0)), image("#43b649", "button.png", True, ray=True),
           button(ACAM, "ButtonPlayClick"), children=[
               label("TextPlay", "PLAY", (0, 4), (180, 60), 40, grad=("#ffffff", "#e8ffd0"))]),
        round_button("ButtonShop", "icon_shop.png", "", (150, 50), "ButtonShopClick", (0.5, 0), "#3fb24a", ACAM, 76),
    ])
    for b in page["children"]:
        if b["name"] in ("ButtonHome", "ButtonShop"):
            b["children"] = [c for c in b["children"] if c["name"] != "Label"]
    ui_path = ACH + "/AchievementUI"
    board = ui_path + "/Board"
    fields = {
        "type": "PageAchievement",
        "textKey": ui_path + "/Keys/TextKey", "textCoin": ui_path + "/Coins/TextCoin",
        "textHighScore": ui_path + "/ScoreBox/TextHighScore", "textHighCoin": ui_path + "/ScoreBox/TextHighCoin",
        "pointShowHero": [-1.8, 4.9, 0.0], "scaleShowHero": 0.75, "viewShowHero": [0.0, 5.2, -10.5],
        "fbAvatar": board + "/ListFriend/OwnRow/Avatar", "fbName": board + "/ListFriend/OwnRow/Name",
        "fbScore": board + "/ListFriend/OwnRow/Score", "fbIndex": board + "/ListFriend/OwnRow/Index",
        "doubleCoin": ui_path + "/ScoreBox/ButtonDoubleCoin",
        "listTempFriend": "ListTopFriend", "listTempCountry": "ListTopCountry", "listTempWorld": "ListTopWorld",
        "listTempMultiplayer": "ListTopMultiplayer",
        "parentListFriend": board + "/ListFriend", "parentListCountry": board + "/ListCountry",
        "parentListWorld": board + "/ListWorld", "parentListMultiplayer": board + "/ListMultiplayer",
        "panelFBLogin": board + "/ListFriend/PanelFBLogin",
        "panelLoadingA": board + "/ListFriend/LoadingFriend", "panelLoadingB": board + "/ListWorld/LoadingWorld",
        "panelLoadingC": board + "/ListCountry/LoadingCountry",
        "panelLoadingD": board + "/ListMultiplayer/LoadingMultiplayer",
        "colorBlinkCoinA": "#2457c5", "colorBlinkCoinB": "#43b649", "colorBlinkTextA": "#ffffff",
        "colorBlinkTextB": "#ffffff", "colorOwnRow": "#ffb52e",
        "textPlay": ui_path + "/ButtonPlay/TextPlay", "textScore": ui_path + "/ScoreBox/TextScore",
        "textDoubleCoin": ui_path + "/ScoreBox/ButtonDoubleCoin/TextDoubleCoin",
        "textLoginFB": board + "/ListFriend/PanelFBLogin/ButtonLogin/TextLoginFB",
        "textNoteBonus": board + "/ListFriend/PanelFBLogin/TextNoteBonus",
        "textTitle": ui_path + "/Title",
        "textTopFriend": [board + "/TabFriend/Label"], "textTopCountry": [board + "/TabCountry/Label"],
        "textTopWorld": [board + "/TabWorld/Label"], "textTopMultiplayer": [board + "/TabMultiplayer/Label"],
        "tabButtons": [board + "/Tab" + n for n, _, _ in TABS],
        "textLoadFailed": [board + "/List" + n + "/Loading" + n + "/Failed/TextFailed" for n, _, _ in TABS[1:]],
        "textRetry": [board + "/List" + n + "/Loading" + n + "/Failed/ButtonRetry/TextRetry" for n, _, _ in TABS[1:]],
    }
    return {"name": ACH, "active": False,
            "comment": "The results page: shown after a run and from the menu's top-run button.",
            "children": [{"name": "MainCamera", "components": [fields]}, page]}


def high_score():
    page = ui("HighScoreUI", full(), canvas(3), children=[
        ui("TapArea", full(), image([0.02, 0.06, 0.18, 0.25], ray=True), button(HCAM, "TapToContinue"),
           comment="A tap anywhere goes on."),
        # Title and score sit above the runner's head as it runs in and stands.
        ui("Rays", rect((0, -150), (460, 460), (0.5, 1)), image([1, 0.85, 0.3, 0.35], "rays.png"),
           {"type": "RotateZModels", "speedRotate": 20, "startStatus": True}),
        label("TextTitleHighScore", "NEW HIGH SCORE", (0, -75), (440, 110), 58, anchor=(0.5, 1),
              grad=("#fff27a", "#ff7a1a")),
        ui("ScorePanel", rect((0, -180), (360, 100), (0.5, 1)), image(PANEL, "panel.png", True), children=[
            label("TextHighScore", "0", (0, 0), (340, 84), 64, grad=("#ffffff", "#ffd54f"), best=False)]),
        # 400 wide: its pulse grows it by 12%, which must stay on the screen.
        ui("TextTapToContinue", rect((0, 90), (400, 60), (0.5, 0)), text("Tap to continue", 34),
           gradient("#ffffff", "#ffd54f"),
           {"type": "Animation", "clips": ["TapPulse"], "clip": "TapPulse", "playAutomatically": True}),
    ])
    fields = {"type": "PageHighScore", "textHighScore": HS + "/HighScoreUI/ScorePanel/TextHighScore",
              "pointBeginHero": [9.0, 0.3, -1.0], "pointShowHero": [0.0, 0.3, -1.0], "angleBeginHero": [0, 270, 0],
              "speedMove": 3.0, "textTitleHighScore": HS + "/HighScoreUI/TextTitleHighScore",
              "textTapToContinue": HS + "/HighScoreUI/TextTapToContinue"}
    return {"name": HS, "active": False, "comment": "The new-high-score page after a run that beat the best.",
            "children": [{"name": "MainCamera", "components": [fields]}, page]}


def count_up(obj_path_names, tree):
    """Adds the count-up effect to the named labels (tuned slower than the default for a page)."""
    def walk(o):
        if o.get("name") in obj_path_names:
            o["components"].append({"type": "EffectUpScore", "timeEffect": 60, "addSizeFont": 8})
        for c in o.get("children", []):
            walk(c)
    walk(tree)


def main():
    with open(os.path.join(TPL, "results.json"), "w") as fh:
        json.dump({"templates": [list_template("ListTop" + n) for n, _, _ in TABS]}, fh, indent=1,
                  ensure_ascii=False)
        fh.write("\n")
    with open(SCENE) as fh:
        scene = json.load(fh)
    objs = [o for o in scene["objects"] if o.get("name") not in (ACH, HS)]
    a, h = achievement(), high_score()
    count_up({"TextHighScore", "TextHighCoin"}, a)
    count_up({"TextHighScore"}, h)
    idx = next(i for i, o in enumerate(objs) if o.get("name") == "RunDialogs")
    objs[idx + 1:idx + 1] = [a, h]
    scene["objects"] = objs
    with open(SCENE, "w") as fh:
        json.dump(scene, fh, indent=1, ensure_ascii=False)
        fh.write("\n")


if __name__ == "__main__":
    main()
