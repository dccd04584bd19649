#!/usr/bin/env python3
"""Writes the pages where coins are spent: the shop, the characters and boards page, the mystery
box page and the free keys and boards dialogs, their templates (list entries, the box and its
prize models), and wires them into the game scene. Run again after changing a layout here:
python3 tools/pagegen/shopgen.py (after pagegen.py when both run).

Layouts are in reference units of a 480 x 800 portrait screen, in the menu's look: round icon
buttons, dark counters with their icon, orange headers, green buy buttons that grey out when the
coins do not reach the price.
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import pagegen as P  # noqa: E402
from pagegen import canvas, ui, rect, full, image, text, label, button, pill, box, dim, dialog_animator  # noqa: E402

ROOT = P.ROOT
TPL = os.path.join(ROOT, "assets", "templates", "pages", "shop.json")
ITEMS = os.path.join(ROOT, "assets", "templates", "track", "items.json")
TOP, BOTTOM = (0.5, 1), (0.5, 0)
DARK = [0.05, 0.1, 0.25, 0.72]
ROW = [0.09, 0.2, 0.48, 0.9]
GREEN, GREY, ORANGE, BLUE = "#43b649", "#8c949e", "#ff8f1f", "#2457c5"

PAGES = ("PageHero", "PageShop", "PageBox", "FreeDialogs")


def counter(name, icon, value_name, pos, width=128):
    return ui(name, rect(pos, (width, 46), TOP), image(DARK, "panel.png", True), children=[
        ui("Icon", rect((-width / 2 + 24, 0), (38, 38)), image("#ffffff", icon)),
        label(value_name, "0", (16, 0), (width - 54, 36), 24, "#ffe27a")])


def header(root, title_name=None, title="", coins=True, keys=True, boxes=False, score=True, home=True):
    """Home button, best score and counters along the top, a title under them."""
    kids = [] if not home else [ui("ButtonHome", rect((40, -40), (60, 60), (0, 1)), image("#e53935", "button_round.png", ray=True),
               button(root, "ButtonGoHomeClick"),
               children=[ui("Icon", rect((0, 0), (34, 34)), image("#ffffff", "button_close.png"))])]
    if score:
        kids.append(ui("Best", rect((-95, -40), (126, 46), TOP), image(DARK, "panel.png", True), children=[
            ui("Icon", rect((-40, 0), (34, 34)), image("#ffffff", "icon_toprun.png")),
            label("TextHighScore", "0", (16, 0), (84, 34), 22)]))
    if coins:
        kids.append(counter("Coins", "bonus_coin.png", "TextCoin", (44, -40), 136))
    if keys:
        kids.append(counter("Keys", "bonus_key.png", "TextKey", (170, -40), 104))
    if boxes:
        kids.append(counter("Boxes", "bonus_box.png", "TextBox", (-82, -40), 104))
    if title_name:
        kids.append(label(title_name, title, (0, -104), (400, 56), 40, anchor=TOP, grad=("#fff27a", "#ff7a1a")))
    return kids


def coin_price(name, value, pos, size=(120, 36), font=24, anchor=(0.5, 0.5)):
    return ui(name, rect(pos, size, anchor), children=[
        ui("Coin", rect((-size[0] / 2 + 16, 0), (28, 28)), image("#ffffff", "bonus_coin.png")),
        label("Cost", value, (14, 0), (size[0] - 32, size[1]), font, "#ffe27a")])


def bottom_bar(root, rank=True):
    kids = [pill("ButtonPlay", "", (0, 52), (220, 72), GREEN, root, "ButtonPlayClick", font=34)]
    kids[0]["components"][0] = rect((0, 52), (220, 72), BOTTOM)
    if rank:
        kids.append(ui("ButtonRank", rect((-170, 52), (72, 72), BOTTOM), image("#8e5bd6", "button_round.png", ray=True),
                       button(root, "ButtonRankClick"),
                       children=[ui("Icon", rect((0, 2), (44, 44)), image("#ffffff", "icon_toprun.png"))]))
    return kids


def tabs(root, a, b, routine_a, routine_b, name_a, name_b, y=-166):
    return [
        ui("TabA", rect((-112, y), (216, 56), TOP), image(ORANGE, "button.png", True, ray=True), button(root, routine_a),
           children=[label(name_a, a, (0, 3), (196, 42), 24)]),
        ui("TabB", rect((112, y), (216, 56), TOP), image(BLUE, "button.png", True, ray=True), button(root, routine_b),
           children=[label(name_b, b, (0, 3), (196, 42), 24)]),
    ]


# ---------------------------------------------------------------- the shop

BOOSTS = [  # code, icon, price, title field, note field
    (2, "bonus_hoverboard.png", "300", "textHoverboard", "textHoverboardNote"),
    (4, "bonus_headstart.png", "2000", "textHeadStart", "textHeadStartNote"),
    (5, "bonus_scorebooster.png", "3000", "textScoreBooster", "textScoreBoosterNote"),
    (3, "bonus_box.png", "1500", "textChestBox", "textChestBoxNote"),
]
UPGRADES = [  # code, icon, title field, note field
    (0, "power_jetpack.png", "textJetpack", "textJetpackNote"),
    (1, "power_sneaker.png", "textSuperSneaker", "textSuperSneakerNote"),
    (2, "power_magnet.png", "textMagnet", "textMagnetNote"),
    (3, "power_multiplier.png", "textMultiplier", "textMultiplierNote"),
    (4, "power_hoverbike.png", "textHoverbike", "textHoverbikeNote"),
    (5, "bonus_hoverboard.png", "textHoverboardU", "textHoverboardUNote"),
]


def boost_row(i, code, icon, price, path):
    y = -274 - i * 112
    r = "%s/Row%d" % (path, i)
    row = ui("Row%d" % i, rect((0, y), (456, 104), TOP), image(ROW, "panel.png", True),
             {"type": "BuyItemController", "codeItem": code, "textTotal": r + "/Total",
              "textCost": r + "/Price/Cost", "buyButton": r + "/ButtonBuy"},
             children=[
                 ui("IconBack", rect((-184, 0), (78, 78)), image("#ffffff", "button_round.png")),
                 ui("Icon", rect((-184, 0), (60, 60)), image("#ffffff", icon)),
                 label("Title", "", (-28, 30), (230, 32), 22, align=3),
                 label("Note", "", (-28, -4), (230, 40), 13, "#d6e6ff", align=3),
                 label("Total", "", (-28, -36), (230, 22), 15, "#ffe27a", align=3),
                 coin_price("Price", price, (160, 24), (120, 34), 22),
                 ui("ButtonBuy", rect((160, -20), (118, 48)), image(GREEN, "button.png", True, ray=True),
                    {"type": "ButtonBuyItem", "codeItem": code, "textCost": r + "/Price/Cost",
                     "textNote": r + "/Total", "textCoin": "PageShop/Coins/TextCoin"},
                    button(r + "/ButtonBuy", "ButtonClick"),
                    children=[label("Label", "", (0, 2), (100, 36), 22)]),
             ])
    return row


def upgrade_row(i, code, icon, path):
    y = -244 - i * 84
    r = "%s/Row%d" % (path, i)
    return ui("Row%d" % i, rect((0, y), (456, 80), TOP), image(ROW, "panel.png", True),
              {"type": "UpgradesController", "codeItem": code, "progressBox": r + "/Bar/Fill",
               "textCost": r + "/Price/Cost", "textNote": r + "/Message", "textLevel": r + "/Level",
               "textTime": r + "/Time",
               "buyButton": r + "/ButtonBuy"},
              children=[
                  ui("IconBack", rect((-188, 0), (64, 64)), image("#ffffff", "button_round.png")),
                  ui("Icon", rect((-188, 0), (48, 48)), image("#ffffff", icon)),
                  label("Title", "", (-40, 22), (200, 28), 20, align=3),
                  label("Note", "", (-40, -1), (200, 20), 12, "#d6e6ff", align=3),
                  ui("Bar", rect((-66, -24), (150, 16)), image([0, 0, 0, 0.4], "panel.png", True), children=[
                      ui("Fill", rect((0, 0), (146, 12)), image("#35e0ff", "panel.png", imageType=2, fillMethod=0,
                                                                 fillOrigin=0, fillAmount=0))]),
                  label("Level", "0/10", (34, -24), (46, 18), 13, "#bfe3ff"),
                  label("Time", "", (86, -24), (52, 18), 13, "#7cff6b"),
                  ui("Message", rect((-40, -24), (220, 22)), text("", 16, color="#ff5252"), active=False),
                  coin_price("Price", "500", (168, 18), (112, 30), 20),
                  ui("ButtonBuy", rect((168, -18), (104, 40)), image(GREEN, "button.png", True, ray=True),
                     {"type": "ButtonUpgradesItem", "codeItem": code, "progressBox": r + "/Bar",
                      "textCost": r + "/Price/Cost", "textNote": r + "/Message",
                      "textCoin": "PageShop/Coins/TextCoin"},
                     button(r + "/ButtonBuy", "ButtonClick"),
                     children=[label("Label", "", (0, 2), (90, 30), 20)]),
              ])


def shop_page():
    root = "PageShop"
    bi, up = root + "/PanelBuyItem", root + "/PanelUpgrades"
    fields = {"type": "PageShopItems", "textKey": root + "/Keys/TextKey", "textCoin": root + "/Coins/TextCoin",
              "textHighScore": root + "/Best/TextHighScore", "panelBuyItem": bi, "panelUpgrades": up,
              "tabBuyItem": root + "/TabA", "tabUpgrades": root + "/TabB",
              "textBuyItemA": root + "/TabA/TextBuyItem", "textUpgradeA": root + "/TabB/TextUpgrade",
              "textSingleUse": bi + "/SingleUse", "textPlay": root + "/ButtonPlay/Label",
              "textTitle": root + "/Title",
              "textBuy": [bi + "/Row%d/ButtonBuy/Label" % i for i in range(len(BOOSTS))] +
                         [up + "/Row%d/ButtonBuy/Label" % i for i in range(len(UPGRADES))],
              "listSingleItems": [bi + "/Row%d" % i for i in range(len(BOOSTS))]}
    for i, (_, _, _, t, n) in enumerate(BOOSTS):
        fields[t] = bi + "/Row%d/Title" % i
        fields[n] = bi + "/Row%d/Note" % i
    for i, (_, _, t, n) in enumerate(UPGRADES):
        fields[t] = up + "/Row%d/Title" % i
        fields[n] = up + "/Row%d/Note" % i
    panel_buy = ui("PanelBuyItem", full(), children=[
        label("SingleUse", "", (0, -208), (440, 26), 18, "#bfe3ff", anchor=TOP)] +
        [boost_row(i, c, icon, price, bi) for i, (c, icon, price, _, _) in enumerate(BOOSTS)])
    panel_up = ui("PanelUpgrades", full(), active=False,
                  children=[upgrade_row(i, c, icon, up) for i, (c, icon, _, _) in enumerate(UPGRADES)])
    return ui(root, full(), canvas(4), fields,
              active=False, comment="The shop: boosts and the mystery box on one tab, the six upgrades on the other.",
              children=[ui("Back", full(), image("#0b1f4d", ray=True)),
                        ui("Glow", rect((0, 80), (700, 700)), image([0.3, 0.45, 1, 0.12], "glow.png")),
                        *header(root, "Title", ""),
                        *tabs(root, "", "", "ButtonBuyItemClick", "ButtonUpgradesClick",
                              "TextBuyItem", "TextUpgrade"),
                        panel_buy, panel_up, *bottom_bar(root)])


# ---------------------------------------------------------------- characters and boards

def entry_template(name, routine):
    return ui(name, rect((0, 0), (72, 92)), image(BLUE, "panel.png", True, ray=True),
              {"type": "ChangeImageClick", "nameFunction": routine}, button(".", "ButtonClick"),
              comment="One entry of the characters or boards row: its picture, name and price (or a tick when "
                      "selected).",
              children=[
                  ui("Ring", rect((0, 0), (78, 98)), image([1, 1, 1, 0.9], "panel.png", True), active=False),
                  ui("Face", rect((0, 0), (68, 88)), image(BLUE, "panel.png", True)),
                  ui("Picture", rect((0, 15), (44, 58)), image("#ffffff")),
                  # One line that shrinks: a long name (or a long script) stays inside the tile.
                  label("Name", "", (0, -21), (66, 18), 13, wrap=False, minSize=7),
                  ui("Coin", rect((-25, -36), (14, 14)), image("#ffffff", "bonus_coin.png")),
                  label("State", "", (8, -36), (48, 16), 12, "#ffe27a"),
                  ui("Badge", rect((26, 38), (28, 28)), image([1, 1, 1, 0])),
              ])


def hero_page():
    root = "PageHero"
    ph, ps = root + "/PanelBuyHero", root + "/PanelBuySkis"

    def panel(name, kind, value, note, coin, buy, routine, content, active):
        return ui(name, full(), active=active, children=[
            ui(content, rect((0, 312), (470, 100), BOTTOM)),
            ui("NotePanel", rect((-92, 182), (280, 164), BOTTOM), image(DARK, "panel.png", True), children=[
                label("Note", "", (0, 0), (256, 152), 14, align=3, best=True)]),
            ui("ButtonBuy", rect((136, 182), (180, 84), BOTTOM), image(GREEN, "button.png", True, ray=True),
               button(root, routine), children=[
                   ui("Coin", rect((-64, 4), (34, 34)), image("#ffffff", "bonus_coin.png")),
                   label("Value", "10000", (14, 4), (130, 44), 28)]),
        ])

    fields = {"type": "PageConstructHero", "textKey": root + "/Keys/TextKey", "textCoin": root + "/Coins/TextCoin",
              "textHighScore": root + "/Best/TextHighScore", "panelBuyHero": ph, "panelBuySkis": ps,
              "audioHero": ["sounds/voice_%03d.wav" % i for i in range(1, 7)],
              "tabHero": root + "/TabA", "tabSkis": root + "/TabB",
              "textValueHero": ph + "/ButtonBuy/Value", "textValueSkis": ps + "/ButtonBuy/Value",
              "textNoteHero": ph + "/NotePanel/Note", "textNoteSkis": ps + "/NotePanel/Note",
              "textCharactersA": root + "/TabA/TextCharacters", "textHoverboardA": root + "/TabB/TextHoverboard",
              "textPlay": root + "/ButtonPlay/Label",
              "coinHero": ph + "/ButtonBuy/Coin", "coinSkis": ps + "/ButtonBuy/Coin",
              "buttonBuyHero": ph + "/ButtonBuy", "buttonBuySkis": ps + "/ButtonBuy",
              "contentHero": ph + "/ContentHero", "contentSkis": ps + "/ContentSkis",
              "itemTempHero": "HeroEntry", "itemTempSkis": "SkisEntry",
              "iconHeroSale": root + "/SaleHero", "iconSkisSale": root + "/SaleSkis",
              "pointShowHero": [0, 1.5, 6.2], "pointShowSkis": [0, 1.4, 6.4],
              "scaleShowHero": 0.55, "scaleShowSkis": 0.55}
    page = ui(root, full(), canvas(4), fields, {"type": "AudioSource"},
              active=False, comment="Characters and hoverboards: the preview turns in the world between the top and "
                                    "the bottom panels.",
              children=[ui("TopBand", rect((0, 0), (0, 146), (0, 1), (1, 1), pivot=(0.5, 1)),
                           image([0.04, 0.1, 0.3, 0.78])),
                        ui("BottomBand", rect((0, 0), (0, 254), (0, 0), (1, 0), pivot=(0.5, 0)),
                           image([0.04, 0.1, 0.3, 0.78])),
                        *header(root),
                        *tabs(root, "", "", "ButtonBuyHeroClick", "ButtonBuySkisClick",
                              "TextCharacters", "TextHoverboard", y=-108),
                        ui("SaleHero", rect((170, -230), (64, 64), TOP), image([1, 1, 1, 0])),
                        ui("SaleSkis", rect((170, -230), (64, 64), TOP), image([1, 1, 1, 0])),
                        panel("PanelBuyHero", "hero", "textValueHero", "", "", "", "ButtonCoinHeroClick",
                              "ContentHero", True),
                        panel("PanelBuySkis", "skis", "textValueSkis", "", "", "", "ButtonCoinSkisClick",
                              "ContentSkis", False),
                        *bottom_bar(root)])

    def count_up(o):  # the best score counts up as on the pages after a run
        if o.get("name") == "TextHighScore":
            o["components"].append({"type": "EffectUpScore", "timeEffect": 60, "addSizeFont": 6})
        for c in o.get("children", []):
            count_up(c)
    count_up(page)
    return page


# ---------------------------------------------------------------- the mystery box

PRIZES = [  # template, item to copy the look of, indexInfo, amount range, scale
    ("PrizeCoins", "Coin", 0, [100, 1000], 1.2),
    ("PrizeKeys", "Key", 1, [1, 3], 1.2),
    ("PrizeHoverboards", "PowerHoverboard", 2, [1, 3], 0.6),
    ("PrizeHeadStarts", "PowerHoverbike", 3, [1, 2], 0.9),
    ("PrizeScoreBoosters", "PowerXpoint", 4, [1, 2], 1.2),
]


def item_look(items, name):
    t = next(t for t in items if t["name"] == name)
    return copy.deepcopy(next(c for c in t["children"] if c["name"] == "Mesh"))


def box_templates():
    with open(ITEMS) as fh:
        items = json.load(fh)["templates"]
    out = []
    mesh = item_look(items, "MysteryBox")
    mesh["position"] = [0, 0, 0]
    out.append({"name": "ShowMysteryBox", "comment": "The box on its page, larger than on the track.",
                "scale": [1.0, 1.0, 1.0], "children": [mesh]})
    for k, (name, look, info, rng, scale) in enumerate(PRIZES):
        m = item_look(items, look)
        out.append({"name": name, "comment": "Mystery box prize %d: the look of the track's %s." % (k, look),
                    "scale": [scale] * 3,
                    "components": [{"type": "ItemBonusInformation", "codeItem": k, "indexInfo": info,
                                    "valueItem": rng}],
                    "children": [m]})
    return out


def box_page():
    root = "PageBox"
    fields = {"type": "PageOpenMysteryBox", "listItemBonus": [p[0] for p in PRIZES], "mysteryBox": "ShowMysteryBox",
              "textKey": root + "/Keys/TextKey", "textCoin": root + "/Coins/TextCoin", "textBox": root + "/Boxes/TextBox",
              "textStatus": root + "/Status", "textTitleItem": root + "/Prize/Title", "textNoteItem": root + "/Prize/Note",
              "textHeading": root + "/Title", "burst": root + "/Burst", "timeCreateItem": 0.5}
    return ui(root, full(), canvas(4), fields,
              active=False, comment="The mystery box: tap to burst it open; the prize shows with its amount and note.",
              children=[ui("TopBand", rect((0, 0), (0, 150), (0, 1), (1, 1), pivot=(0.5, 1)),
                           image([0.04, 0.1, 0.3, 0.78])),
                        ui("BottomBand", rect((0, 0), (0, 300), (0, 0), (1, 0), pivot=(0.5, 0)),
                           image([0.04, 0.1, 0.3, 0.78])),
                        ui("TapArea", full(), image([0, 0, 0, 0], ray=True), button(root, "TapScene")),
                        *header(root, "Title", "", score=False, boxes=True, home=False),
                        ui("Burst", rect((0, 60), (460, 460)), image([1, 0.85, 0.3, 0.35], "rays.png"), active=False),
                        ui("Prize", rect((0, 200), (440, 120), BOTTOM), children=[
                            label("Title", "", (0, 36), (440, 52), 36, grad=("#fff27a", "#ff9600")),
                            label("Note", "", (0, -22), (420, 60), 18, "#d6e6ff")]),
                        label("Status", "", (0, 80), (440, 64), 40, anchor=BOTTOM,
                              grad=("#ffffff", "#ffd54f"))])


# ---------------------------------------------------------------- free keys and boards

def free_dialog(name, kind, icon, title):
    path = "FreeDialogs/" + name
    return ui(name, full(), dialog_animator(), {"type": "DeactiveMessageBox"},
              {"type": kind, "secondsCooldown": 15, "runProgress": path + "/Box/Ring",
               "textNumMenu": "MainGameRoot/MainUI/Menu/%s" % ("Keys/TextKey" if kind == "CooldownKey" else "Boards/TextSkis"),
               "messageBox": path, "textTitle": path + "/Box/Header/Title", "textInfo": path + "/Box/Info",
               "textStatus": path + "/Box/Status", "buttonView": path + "/Box/ButtonView"},
              active=False, comment="Free %s for a video, once per cooldown." % ("keys" if kind == "CooldownKey" else "boards"),
              children=[dim(path, "ButtonCloseClick"), box(400, 500, "Title", "", [
                  label("Info", "", (0, 150), (340, 60), 18, BLUE),
                  ui("RingBack", rect((0, 30), (170, 170)), image([0.1, 0.2, 0.45, 0.25], "ring.png")),
                  ui("Ring", rect((0, 30), (170, 170)),
                     image("#43b649", "ring.png", imageType=2, fillMethod=2, fillOrigin=2, fillAmount=0)),
                  ui("Icon", rect((0, 30), (96, 96)), image("#ffffff", icon)),
                  label("Status", "", (0, -84), (340, 40), 26, BLUE),
                  ui("ButtonView", rect((0, -166), (240, 80)), image(GREEN, "button.png", True, ray=True),
                     button(path, "ButtonViewAdsClick"),
                     children=[dict(ui("Play", rect((0, 3), (44, 44)), image("#ffffff", "arrow.png")), rotation=[0, 0, 180])]),
                  ui("ButtonClose", rect((168, 222), (64, 64)), image("#e53935", "button_round.png", ray=True),
                     button(path, "ButtonCloseClick"),
                     children=[ui("Icon", rect((0, 0), (34, 34)), image("#ffffff", "button_close.png"))]),
              ], header="#16a9a0")])


def free_dialogs():
    return ui("FreeDialogs", full(), canvas(7),
              comment="The free keys and free boards dialogs, opened by the menu's + buttons.",
              children=[free_dialog("DialogGetKeys", "CooldownKey", "bonus_key.png", "GET KEYS"),
                        free_dialog("DialogGetSkis", "CooldownSkis", "bonus_hoverboard.png", "GET HOVERBOARD")])


# ---------------------------------------------------------------- the game scene

MAIN_FIELDS = {"containHeroConstruct": "PageHero", "containShopItem": "PageShop", "containOpenBox": "PageBox",
               "getKeysBox": "FreeDialogs/DialogGetKeys", "getSkisBox": "FreeDialogs/DialogGetSkis"}


def wire_scene():
    with open(P.SCENE) as fh:
        scene = json.load(fh)
    objs = [o for o in scene["objects"] if o.get("name") not in PAGES]
    for o in objs:
        for c in o.get("components", []):
            if c["type"] == "PageMainGame":
                c.update(MAIN_FIELDS)
    idx = next(i for i, o in enumerate(objs) if o.get("name") == "RunDialogs") + 1
    objs[idx:idx] = [hero_page(), shop_page(), box_page(), free_dialogs()]
    scene["objects"] = objs
    with open(P.SCENE, "w") as fh:
        json.dump(scene, fh, indent=1, ensure_ascii=False)
        fh.write("\n")


def main():
    with open(TPL, "w") as fh:
        json.dump({"templates": [entry_template("HeroEntry", "ButtonHeroClick"),
                                 entry_template("SkisEntry", "ButtonSkisClick")] + box_templates()},
                  fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    wire_scene()


if __name__ == "__main__":
    main()
