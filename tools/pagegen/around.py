#!/usr/bin/env python3
"""Writes the screens around the run into the game scene: the settings dialog and the language
list, the opponent search, the race view, the win/lose banner, the result backdrop and dialog, and
the advert card and banner. Run again after changing a layout here (pagegen.py keeps them):
python3 tools/pagegen/around.py

Reference units of a 480 x 800 portrait screen, as pagegen.py. Touch targets are at least 56 units.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pagegen import (SCENE, box, canvas, button, dialog_animator, dim, full, gradient, image, label, pill, rect,  # noqa: E402
                     text, ui)

A = "AroundDialogs"
S = A + "/DialogSetting"
L = A + "/DialogLanguage"
F = A + "/DialogFindOpponents"
R = A + "/DialogResultOnline"
V = A + "/RaceView"
W = A + "/WinLoseBanner"
B = A + "/ResultBackdrop"
C = A + "/Adverts"


def page_fields():
    """The main page's fields that lead here (pagegen.py adds them to the page)."""
    return {"mesSetting": S, "findOpponentsBox": F, "resultOnlineBox": R, "panelViewEnemy": V,
            "panelTextEffectWinLose": W, "parentResultOnline": B, "listLanguageBox": L}


def setting_row(name, y, caption_name, caption, value_name, routine, color="#2f9be0"):
    return ui(name, rect((0, y), (372, 50)), image([0.141, 0.341, 0.773, 0.12], "panel.png", True), children=[
        label(caption_name, caption, (-70, 0), (220, 46), 20, "#2457c5", align=3),
        ui("Button", rect((112, 0), (140, 48)), image(color, "button.png", True, ray=True), button(S, routine),
           children=[label(value_name, "On", (0, 3), (120, 40), 24)]),
    ])


def setting():
    rows = [
        ("RowLanguage", "TextLanguage", "LANGUAGE", "ValueLanguage", "ButtonLanguageClick"),
        ("RowMusic", "TextBGMusic", "BACKGROUND MUSIC", "ValueVolumeBG", "ButtonVolumeBGClick"),
        ("RowSounds", "TextAGMusic", "GAME SOUNDS", "ValueVolumeAT", "ButtonVolumeATClick"),
        ("RowEffects", "TextLevelEffect", "LEVEL OF EFFECTS", "ValueReducedEffect", "ButtonReducedEffects"),
        ("RowSky", "TextSkyEffect", "SKY EFFECT", "ValueSkyEffect", None),
        ("RowCompetitor", "TextCompetitor", "COMPETITOR", "ValueCountryEnemy", "ButtonCountryEnemy"),
        ("RowCurved", "TextCurvedWorld", "CURVED WORLD", "ValueCurvedWorld", "ButtonCurvedWorld"),
        # No camera shake and no flash.
        ("RowMotion", "TextReduceMotion", "REDUCE MOTION", "ValueReduceMotion", "ButtonReduceMotion"),
    ]
    children = []
    # Rows close enough together to leave room for the saved progress's export and import.
    y = 268
    for n, cap_name, cap, val, routine in rows:
        row = setting_row(n, y, cap_name, cap, val, routine or "StartShowMessage",
                          "#8e99a8" if routine is None else "#2f9be0")
        if n == "RowLanguage":
            row["children"].append(ui("Flag", rect((22, 0), (48, 32)), image("#ffffff", None)))
        if routine is None:  # shown, not changed here
            row["children"][1]["components"] = [c for c in row["children"][1]["components"] if c["type"] != "Button"]
        children.append(row)
        y -= 54
    # Sensitivity: a bar with steps either side.
    children.append(ui("RowSensitivity", rect((0, y), (372, 54)), image([0.141, 0.341, 0.773, 0.12], "panel.png", True),
                       children=[
                           label("TextSensitivity", "SENSITIVITY", (-112, 0), (136, 52), 18, "#2457c5", align=3),
                           ui("Down", rect((-14, 0), (56, 56)), image("#ff8f1f", "button_round.png", ray=True),
                              button(S, "ButtonSensitivityDown"), children=[label("Label", "\u2212", (0, 2), (44, 44), 30)]),
                           ui("Bar", rect((74, 0), (110, 18)), image([0.05, 0.1, 0.25, 0.35], "panel.png", True), children=[
                               ui("Fill", rect((-55, 0), (66, 18), (0.5, 0.5), pivot=(0, 0.5)),
                                  image("#43b649", "panel.png", True)),
                               label("ValueSensitivity", "60", (0, 0), (100, 18), 14),
                           ]),
                           ui("Up", rect((158, 0), (56, 56)), image("#ff8f1f", "button_round.png", ray=True),
                              button(S, "ButtonSensitivityUp"), children=[label("Label", "+", (0, 2), (44, 44), 30)]),
                       ]))
    y -= 74
    children += [
        pill("ButtonPrivacyPolicy", "Privacy policy", (-94, y), (180, 58), "#8e5bd6", S, "ButtonPrivacyPolicy", font=20),
        pill("ButtonQuitGame", "Quit game", (94, y), (180, 58), "#e53935", S, "ButtonQuitGame", font=20),
        # The saved progress as a file (the share folder on the desktop, a download in the browser).
        pill("ButtonExportProgress", "Export progress", (-94, y - 64), (180, 58), "#43b649", S, "ButtonExportProgress",
             font=18),
        pill("ButtonImportProgress", "Import progress", (94, y - 64), (180, 58), "#2f9be0", S, "ButtonImportProgress",
             font=18),
        ui("ButtonClose", rect((186, 320), (64, 64)), image("#e53935", "button_round.png", ray=True),
           button(S, "ButtonCloseMessage"), children=[label("Label", "\u2715", (0, 2), (44, 44), 30)]),
    ]
    fields = {"type": "MessageSetting", "listLanguages": L, "curvedWorld": "CurvedWorld", "iconFlag": S + "/Box/RowLanguage/Flag",
              "sliderFill": S + "/Box/RowSensitivity/Bar/Fill", "sliderWidth": 110,
              "valueSensitivity": S + "/Box/RowSensitivity/Bar/ValueSensitivity",
              "textTitle": S + "/Box/Header/Title", "textSensitivity": S + "/Box/RowSensitivity/TextSensitivity",
              "textButtonPrivacyPolicy": S + "/Box/ButtonPrivacyPolicy/Label",
              "textButtonQuitGame": S + "/Box/ButtonQuitGame/Label",
              "textButtonExport": S + "/Box/ButtonExportProgress/Label",
              "textButtonImport": S + "/Box/ButtonImportProgress/Label"}
    for n, cap_name, _, val, _ in rows:
        fields[cap_name[0].lower() + cap_name[1:]] = S + "/Box/" + n + "/" + cap_name
        key = val[0].lower() + val[1:]
        fields[key] = S + "/Box/" + n + ("/Button/" if n != "RowSky" else "/Button/") + val
    return ui("DialogSetting", full(), dialog_animator(True), {"type": "DeactiveMessageBox"}, fields, active=False,
              comment="Settings: each change takes effect and is saved at once.",
              children=[dim(S, "ButtonCloseMessage"), box(420, 720, "Title", "SETTINGS", children)])


def language():
    item = ui("Item", rect((0, 0), (340, 58), (0.5, 1), pivot=(0.5, 1)), image("#2f9be0", "button.png", True, ray=True),
              {"type": "ButtonLanguage"}, button(L + "/Box/Scroll/Content/Item", "ClickButton"), children=[
                  ui("Avatar", rect((-130, 2), (56, 38)), dict(image("#ffffff"), sprite="flags/EN.png")),
                  label("Name", "English", (30, 3), (240, 44), 24, align=3),
              ])
    return ui("DialogLanguage", full(), dialog_animator(True), {"type": "DeactiveMessageBox"},
              {"type": "MessageListLanguage", "settingBox": S, "pauseBox": "RunDialogs/DialogPause",
               "contentList": L + "/Box/Scroll/Content", "textTitle": L + "/Box/Header/Title", "rowHeight": 62},
              active=False, comment="The languages, each in its own font; a tap chooses it.",
              children=[dim(L, "CloseListLanguage"), box(400, 760, "Title", "LANGUAGE", [
                  ui("Scroll", rect((0, -30), (360, 684)), children=[
                      ui("Content", rect((0, 342), (360, 0), (0.5, 0.5), pivot=(0.5, 1)), children=[item])]),
                  ui("ButtonClose", rect((176, 352), (64, 64)), image("#e53935", "button_round.png", ray=True),
                     button(L, "CloseListLanguage"), children=[label("Label", "\u2715", (0, 2), (44, 44), 30)]),
              ])])


def find_opponents():
    return ui("DialogFindOpponents", full(), dialog_animator(), {"type": "DeactiveMessageBox"},
              {"type": "MessageFindOpponents", "textTitle": F + "/Box/Header/Title", "textStatus": F + "/Box/Status",
               "textName": F + "/Box/Name", "textScore": F + "/Box/Score", "avatar": F + "/Box/Avatar/Picture",
               "buttonRace": F + "/Box/ButtonRace", "textButRace": F + "/Box/ButtonRace/Label",
               "loading": F + "/Box/Loading"},
              active=False, comment="An opponent from the score server, and the race against their best.",
              children=[dim(F, "ButtonCloseClick"), box(400, 520, "Title", "FIND OPPONENTS", [
                  ui("Avatar", rect((0, 110), (150, 150)), image("#16a9a0", "button_round.png"), children=[
                      ui("Picture", rect((0, 0), (120, 120)), image("#ffffff", "avatar_null.png"))]),
                  ui("Loading", rect((0, 110), (120, 120)), image("#ffd54f", "ring.png"),
                     {"type": "Animation", "clips": ["SpinLoading"], "clip": "SpinLoading", "playAutomatically": True}),
                  label("Name", "", (0, 10), (340, 48), 30, "#2457c5"),
                  label("Score", "", (0, -56), (340, 70), 22, "#2457c5"),
                  label("Status", "Searching...", (0, -40), (340, 100), 24, "#2457c5"),
                  pill("ButtonRace", "RACE!", (0, -170), (240, 78), "#43b649", F, "ButtonRaceClick", font=34),
                  ui("ButtonClose", rect((176, 236), (64, 64)), image("#e53935", "button_round.png", ray=True),
                     button(F, "ButtonCloseClick"), children=[label("Label", "\u2715", (0, 2), (44, 44), 30)]),
              ], header="#16a9a0")])


def race_view():
    # Under the mission panel and the multiplier badge (the rival panel stays hidden in a race).
    return ui("RaceView", rect((0, -188), (300, 92), (0.5, 1)),
              {"type": "Animator", "defaultState": "Idle",
               "states": [{"name": "Idle", "clip": "RaceIdle"}, {"name": "Win", "clip": "RaceResult"},
                          {"name": "Lose", "clip": "RaceResult"}],
               "transitions": [{"from": "any", "to": "Win", "trigger": "TriWin"},
                               {"from": "any", "to": "Lose", "trigger": "TriLose"},
                               {"from": "any", "to": "Idle", "trigger": "TriClose"}]},
              {"type": "RunEffectViewEnemy", "textMessage": V + "/TextMessage", "avatarEnemy": V + "/Avatar/Picture",
               "imageCheck": V + "/Check", "imageLoading": V + "/Loading", "textName": V + "/TextName",
               "textToBeat": V + "/TextToBeat", "progressRace": V + "/Progress/Fill",
               "versusPanel": B + "/Versus",
               "colorWin": "#5cff6a", "colorLose": "#ff5252"},
              active=False, comment="The race in progress: the opponent and the score to beat; the result over it.",
              children=[
                  ui("Back", rect((0, 0), (300, 92)), image([0.05, 0.1, 0.25, 0.6], "panel.png", True)),
                  ui("Avatar", rect((-110, 0), (76, 76)), image("#16a9a0", "button_round.png"), children=[
                      ui("Picture", rect((0, 0), (62, 62)), image("#ffffff", "avatar_null.png"))]),
                  ui("Loading", rect((-110, 0), (84, 84)), image([1, 0.84, 0.3, 0.8], "ring.png"),
                     {"type": "Animation", "clips": ["SpinLoading"], "clip": "SpinLoading", "playAutomatically": True}),
                  ui("Check", rect((-80, -28), (30, 30)), image("#ffffff"), active=False),
                  label("TextName", "", (40, 24), (200, 30), 22, align=3),
                  label("TextToBeat", "", (40, -6), (200, 30), 22, align=3, grad=("#ffffff", "#ffd54f")),
                  # The run's score against the one to beat: full when it is beaten.
                  ui("Progress", rect((40, -32), (200, 12)), image([0.02, 0.05, 0.14, 0.8], "panel.png", True),
                     children=[ui("Fill", rect((0, 0), (196, 8)),
                                  image("#43d64f", imageType=2, fillMethod=0, fillOrigin=0,
                                        fillAmount=0))]),
                  ui("TextMessage", rect((0, -120), (320, 160)), text("", 64), gradient("#ffffff", "#ffe9a8")),
              ])


def banner_win_lose():
    return ui("WinLoseBanner", rect((0, 120), (440, 260)),
              {"type": "Animation", "clips": ["TextEffectWinLoseRun"], "clip": "TextEffectWinLoseRun"},
              active=False, comment="YOU WIN / YOU LOSE with the bonus line and the coins it pays.",
              children=[
                  ui("Rays", rect((0, 0), (420, 420)), image([1, 0.85, 0.3, 0.5], "rays.png")),
                  ui("Lines", rect((0, 0), (440, 260)), children=[
                      ui("Title", rect((0, 60), (440, 100)), text("YOU WIN", 66), gradient("#ffffff", "#00ff00")),
                      label("Bonus", "", (0, -16), (420, 44), 28, grad=("#ffffff", "#ffd54f")),
                      label("Coins", "", (0, -64), (420, 44), 30, "#ffe27a"),
                  ]),
              ])


def backdrop():
    return ui("ResultBackdrop", full(), {"type": "ColorBGWinLose", "matBackground": B + "/Background",
                                          "matGlow": B + "/Glow", "winBackground": [0.16, 0.55, 0.2, 0.55], "loseBackground": [0.6, 0.12, 0.12, 0.55]},
              active=False, comment="The pose's coloured backdrop behind the result dialog.",
              children=[ui("Background", full(), image([0.16, 0.55, 0.2, 0.55])),
                        ui("Glow", rect((0, 40), (520, 520)), image([1, 0.9, 0.35, 0.8], "glow.png")),
                        ui("Pose", rect((0, 40), (10, 10))),
                        versus()])


def versus():
    """The two runs side by side under the banner: the player and the opponent, picture, name and score."""
    def side(name, x):
        return ui(name, rect((x, 0), (200, 150)), children=[
            ui("Ring", rect((0, 36), (76, 76)), image("#ffffff", "button_round.png")),
            ui("Avatar", rect((0, 36), (64, 64)), image("#ffffff", "avatar_null.png")),
            label("Name", "", (0, -20), (190, 30), 22),
            label("Score", "0", (0, -52), (190, 38), 32)])
    return ui("Versus", rect((0, -120), (440, 160)), image([0.05, 0.1, 0.25, 0.72], "panel.png", True), children=[
        side("Me", -110), side("Rival", 110),
        label("Vs", "VS", (0, 10), (60, 40), 28, grad=("#fff27a", "#ff7a1a"))])


def result_dialog():
    return ui("DialogResultOnline", rect((0, -260), (440, 120)), {"type": "MessageResultOnline",
                                                                   "textButOkay": R + "/ButtonOkay/Label",
                                                                   "textButRematch": R + "/ButtonRematch/Label"},
              active=False, comment="The race's end: back to the menu, or the same race again.",
              children=[pill("ButtonOkay", "OKAY", (-108, 0), (200, 84), "#43b649", R, "ButtonOkayClick", font=34),
                        pill("ButtonRematch", "REMATCH", (108, 0), (200, 84), "#ff9f1a", R, "ButtonRematchClick",
                             font=30)])


def adverts():
    c = C + "/Card"
    return ui("Adverts", full(), {"type": "AdCardView", "card": c, "pageIcon": c + "/Icon", "pageTitle": c + "/Title",
                                   "pageText": c + "/Text", "countdown": c + "/Countdown/Label",
                                   "buttonClose": c + "/ButtonClose", "banner": C + "/Banner",
                                   "bannerText": C + "/Banner/Text", "toast": C + "/Toast",
                                   "features": c + "/Features", "progress": c + "/Progress/Fill",
                                   "toastText": C + "/Toast/Text"},
              comment="The game's own advert kit on screen: the promotion card and the banner strip.",
              children=[
                  ui("Card", full(), active=False, children=[
                      ui("Back", full(), image("#0b2a66", ray=True)),
                      ui("Rays", rect((0, 120), (620, 620)), image([1, 0.85, 0.3, 0.35], "rays.png"),
                         {"type": "Animation", "clips": ["SpinLoading"], "clip": "SpinLoading", "playAutomatically": True}),
                      label("Game", "QUORVANE", (0, -90), (440, 90), 62, anchor=(0.5, 1), grad=("#fff27a", "#ff7a1a")),
                      ui("Icon", rect((0, 110), (200, 200)), image("#ffffff", "icon_online.png"),
                         {"type": "Animation", "clips": ["TapPulse"], "clip": "TapPulse", "playAutomatically": True}),
                      label("Title", "", (0, -40), (440, 70), 44, grad=("#ffffff", "#ffd54f")),
                      label("Text", "", (0, -110), (420, 80), 26),
                      ui("Countdown", rect((-44, -44), (64, 64), (1, 1)), image([0, 0, 0, 0.45], "button_round.png"),
                         children=[label("Label", "5", (0, 2), (50, 50), 28)]),
                      ui("ButtonClose", rect((-44, -44), (64, 64), (1, 1)), image("#e53935", "button_round.png", ray=True),
                         button(C, "ButtonCloseClick"), active=False,
                         children=[label("Label", "\u2715", (0, 2), (44, 44), 30)]),
                      label("Tag", "AD", (40, -30), (60, 30), 18, anchor=(0, 1)),
                      # Every feature the card goes through, the one shown lit; and how far the card has run.
                      ui("Features", rect((0, -225), (420, 80)), children=[
                          ui("Page%d" % i, rect((-168 + 84 * i, 0), (70, 70)), image("#2457c5", "button_round.png"),
                             children=[ui("Icon", rect((0, 0), (44, 44)), image("#ffffff", icon))])
                          for i, icon in enumerate(["icon_online.png", "bonus_coin.png", "power_magnet.png",
                                                    "bonus_hoverboard.png", "icon_hero.png"])]),
                      ui("Progress", rect((0, -300), (360, 14)), image([0, 0, 0, 0.35], "panel.png", True), children=[
                          ui("Fill", rect((0, 0), (354, 8)), image("#ffb52e", imageType=2, fillMethod=0, fillOrigin=0,
                                                                  fillAmount=0))]),
                  ]),
                  ui("Toast", rect((0, 140), (400, 56), (0.5, 0)), active=False, children=[
                      ui("Back", rect((0, 0), (400, 56)), image([0.1, 0.1, 0.12, 0.8], "panel.png", True)),
                      label("Text", "", (0, 2), (370, 44), 22),
                  ]),
                  # A slim strip on the bottom edge, clear of the menu's "Tap to play" above it.
                  ui("Banner", rect((0, 22), (480, 44), (0.5, 0), (0.5, 0)), active=False, children=[
                      ui("Back", rect((0, 0), (480, 44)), image([0.04, 0.1, 0.3, 0.92])),
                      ui("Edge", rect((0, 21), (480, 3)), image("#ff8f1f")),
                      ui("Icon", rect((-212, 0), (34, 34)), image("#ffffff", "icon_online.png")),
                      label("Text", "", (14, 1), (400, 34), 21),
                      label("Tag", "AD", (218, 10), (34, 16), 12, "#ffb52e"),
                  ]),
              ])


def clips():
    return {
        "SpinLoading": {"comment": "A waiting ring turning.", "length": 1.2, "wrap": "loop",
                        "curves": [{"path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [1.2, 0, 0, -360]]}]},
        "RaceIdle": {"comment": "The race view at rest.", "length": 0.01, "curves": []},
        "RaceResult": {
            "comment": "The result pops up on the race view, then the result screen follows.",
            "length": 1.6,
            "curves": [{"path": "TextMessage", "property": "scale", "smooth": True,
                        "keys": [[0, 0.2, 0.2, 1], [0.3, 1.25, 1.25, 1], [0.5, 1, 1, 1], [1.6, 1, 1, 1]]}],
            "events": [{"time": 1.6, "routine": "HideEffect"}]},
        "TextEffectWinLoseRun": {
            "comment": "The win/lose banner lands.", "length": 0.6,
            "curves": [{"path": "Lines", "property": "scale", "smooth": True,
                        "keys": [[0, 2, 2, 1], [0.35, 0.9, 0.9, 1], [0.6, 1, 1, 1]]},
                       {"path": "Rays", "property": "rotation", "keys": [[0, 0, 0, 0], [0.6, 0, 0, -40]]}]},
    }


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    for name, clip in clips().items():
        clip = {"comment": clip.pop("comment"), "name": name, **clip}
        with open(os.path.join(root, "assets", "anim", name + ".json"), "w") as fh:
            json.dump(clip, fh, indent=1)
            fh.write("\n")
    with open(SCENE) as fh:
        scene = json.load(fh)
    objs = [o for o in scene["objects"] if o.get("name") != A]
    objs.append({"name": A, "comment": "The screens around the run, over the menu and its dialogs.",
                 "components": [canvas(8)],
                 "children": [backdrop(), race_view(), banner_win_lose(), result_dialog(), find_opponents(), setting(),
                              language(), adverts()]})
    for o in objs:
        for comp in o.get("components", []):
            if comp.get("type") == "PageMainGame":
                comp.update(page_fields())
    scene["objects"] = objs
    with open(SCENE, "w") as fh:
        json.dump(scene, fh, indent=1, ensure_ascii=False)
        fh.write("\n")


if __name__ == "__main__":
    main()
