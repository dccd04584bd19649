"""The social dialogs of the main page (share, invite, rate, the login and friends with their
code pad) and the social controller, in the menu's style. Called by pagegen.py's wire_scene."""
from pagegen import canvas, ui, rect, full, image, text, label, pill, dim, box, dialog_animator, button

ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"  # the friend codes' letters, as the server draws them
NAME_KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ -.'"  # the name pad's, in MessageFriendsFB::kNameKeys' order


def close_x(path):
    """The round close button in the box's top-right corner: 64 units, a fingertip."""
    return ui("ButtonClose", rect((0, 0), (64, 64), (1, 1)), image("#e53935", "button_round.png", ray=True),
              button(path, "ButtonCloseClick"), children=[label("Mark", "\u2715", (0, 0), (44, 44), 30)])


def badge(name="Badge", pos=(24, 24)):
    """A red count on a button's corner: how many players wait for an answer (hidden at none)."""
    return ui(name, rect(pos, (30, 30)), image("#e53935", "button_round.png"), active=False,
              children=[label("Count", "0", (0, 1), (26, 24), 18)])


def request_row(d, i):
    """One waiting player: picture (or initials), name, accept and decline."""
    return ui("R%d" % i, rect((0, -34 - i * 56), (396, 52)), image([0.14, 0.34, 0.77, 0.10], "panel.png", True),
              active=False, children=[
                  ui("Avatar", rect((-170, 0), (44, 44)), image("#8e5bd6", "button_round.png"),
                     children=[label("Initials", "", (0, 0), (36, 28), 18)]),
                  label("Name", "", (-44, 0), (196, 40), 22, "#2457c5", align=3),
                  ui("ButtonAccept", rect((98, 0), (64, 44)), image("#43b649", "button.png", True, ray=True),
                     {"type": "Button"}, children=[label("Label", "\u2713", (0, 2), (40, 32), 26)]),
                  ui("ButtonDecline", rect((166, 0), (56, 44)), image("#e53935", "button.png", True, ray=True),
                     {"type": "Button"}, children=[label("Label", "\u2715", (0, 2), (36, 30), 22)]),
              ])


def simple(name, kind, title, note, caption, routine, header, extra=(), height=440, comment=None):
    d = "SocialDialogs/" + name
    fields = {"type": kind, "textTitle": d + "/Box/Header/Title", "textNote": d + "/Box/Note",
              "textButton": d + "/Box/ButtonMain/Label"}
    children = [
        label("Note", note, (0, 40), (330, 150), 24, "#2457c5"),
        *extra,
        pill("ButtonMain", caption, (0, -height / 2 + 70), (260, 80), "#43b649", d, routine),
    ]
    b = box(400, height, "Title", title, children, header=header)
    b["children"].append(dict(close_x(d), components=[rect((-6, -6), (64, 64), (1, 1), pivot=(1, 1))] +
                              close_x(d)["components"][1:]))
    for e in extra:
        if e["name"] == "Code":
            fields["textCode"] = d + "/Box/Code"
    return ui(name, full(), dialog_animator(), {"type": "DeactiveMessageBox"}, fields, active=False,
              comment=comment, children=[dim(d, "ButtonCloseClick"), b])


def friends():
    d = "SocialDialogs/DialogFriends"
    def pad(prefix, letters, tint):
        # Four rows of eight keys, 44 x 58 units each, down to the backspace key under the last row.
        out = []
        for i, c in enumerate(letters):
            row, col = divmod(i, 8)
            out.append(ui("%s%d" % (prefix, i), rect((-168 + col * 48, 0 - row * 64), (44, 58)),
                          image(tint, "button.png", True, ray=True), {"type": "Button"},
                          children=[label("Label", "\u2423" if c == " " else c, (0, 2), (36, 40), 24)]))
        return out
    keys = pad("K", ALPHABET, "#2f9be0")
    name_keys = pad("N", NAME_KEYS, "#8e5bd6")
    b = box(440, 680, "Title", "FRIENDS", [
        ui("Avatar", rect((-140, 235), (96, 96)), image("#8e5bd6", "button_round.png"),
           children=[label("Initials", "", (0, 0), (80, 60), 34)]),
        # The name: a tap on it opens the name pad.
        ui("NameBack", rect((40, 264), (230, 44)), image([0.14, 0.34, 0.77, 0.12], "panel.png", True, ray=True),
           button(d, "ButtonNameClick"),
           children=[label("Name", "", (-12, 0), (190, 40), 28, "#2457c5"),
                     label("Edit", "\u270e", (100, 0), (26, 30), 22, "#2457c5")]),
        # Under the name pill with a gap: the pill and the button never touch.
        pill("ButtonMain", "LOG IN", (40, 204), (200, 56), "#ff9f1a", d, "ButtonMainClick", font=24),
        label("Note", "YOUR CODE", (0, 152), (360, 26), 20, "#6f7b8a"),
        label("MyCode", "", (0, 120), (360, 40), 34, "#2457c5"),
        # A tap on the code line (from the requests list) brings the code pad back.
        ui("EntryBack", rect((-40, 62), (280, 60)), image([0.14, 0.34, 0.77, 0.12], "panel.png", True, ray=True),
           button(d, "ButtonEntryClick"), children=[label("Entry", "_ _ _ _ _ _ _ _", (0, 0), (260, 50), 32, "#2457c5")]),
        pill("ButtonAdd", "ADD", (150, 62), (100, 60), "#43b649", d, "ButtonAddClick", font=24),
        ui("Keys", rect((0, 0), (10, 10)), children=keys),
        ui("NameKeys", rect((0, 0), (10, 10)), children=name_keys, active=False),
        # The players waiting for an answer, in the pads' place.
        ui("Requests", rect((0, 0), (10, 10)), active=False, children=[
            label("Note", "", (0, 14), (396, 28), 20, "#6f7b8a"), *[request_row(d, i) for i in range(4)]]),
        pill("ButtonBack", "\u232b", (120, -264), (140, 56), "#6f7b8a", d, "ButtonBackspaceClick", font=26),
        label("Status", "", (-70, -264), (230, 52), 18, "#e53935"),
    ], header="#2f9be0")
    # The keys block sits under the entry line.
    for c in b["children"]:
        if c["name"] in ("Keys", "NameKeys", "Requests"):
            c["components"][0]["anchoredPosition"] = [0, -6]
    b["children"].append(dict(close_x(d), components=[rect((-6, -6), (64, 64), (1, 1), pivot=(1, 1))] +
                              close_x(d)["components"][1:]))
    # The requests in the opposite corner, with their count.
    b["children"].append(ui("ButtonRequests", rect((6, -6), (64, 64), (0, 1), pivot=(0, 1)),
                            image("#16a9a0", "button_round.png", ray=True), button(d, "ButtonRequestsClick"),
                            children=[ui("Icon", rect((0, 2), (38, 38)), image("#ffffff", "icon_friends.png")),
                                      badge(pos=(22, 22))]))
    fields = {"type": "MessageFriendsFB", "textTitle": d + "/Box/Header/Title", "textNote": d + "/Box/Note",
              "textButton": d + "/Box/ButtonMain/Label", "textName": d + "/Box/NameBack/Name",
              "textInitials": d + "/Box/Avatar/Initials", "textMyCode": d + "/Box/MyCode",
              "textEntry": d + "/Box/EntryBack/Entry", "textStatus": d + "/Box/Status",
              "textAdd": d + "/Box/ButtonAdd/Label", "imageAvatar": d + "/Box/Avatar", "keys": d + "/Box/Keys",
              "nameKeys": d + "/Box/NameKeys", "requests": d + "/Box/Requests",
              "textRequestsNote": d + "/Box/Requests/Note", "badgeRequests": d + "/Box/ButtonRequests/Badge",
              "textBadgeRequests": d + "/Box/ButtonRequests/Badge/Count", "signOutBox": "SocialDialogs/DialogSignOut"}
    return ui("DialogFriends", full(), dialog_animator(), {"type": "DeactiveMessageBox"}, fields, active=False,
              comment="The login (name and drawn avatar) and the friends: one's own code and a pad to type a friend's; "
                      "a tap on the name opens a letter pad to type it; the corner button lists who asks to be a "
                      "friend; logged in, the main button signs out.",
              children=[dim(d, "ButtonCloseClick"), b])


def sign_out():
    """Asks before the login on this device ends (progress stays), and offers to end the others."""
    d = "SocialDialogs/DialogSignOut"
    b = box(420, 540, "Title", "SIGN OUT", [
        label("Note", "", (0, 112), (360, 150), 22, "#2457c5"),
        pill("ButtonMain", "SIGN OUT", (0, -8), (300, 70), "#e53935", d, "ButtonSignOutClick", font=26),
        pill("ButtonOthers", "SIGN OUT OTHER DEVICES", (0, -90), (340, 62), "#2f9be0", d, "ButtonSignOutOthersClick",
             font=20),
        pill("ButtonCancel", "CANCEL", (0, -168), (220, 58), "#6f7b8a", d, "ButtonCloseClick", font=22),
        label("Status", "", (0, -224), (360, 34), 18, "#e53935"),
    ], header="#e53935")
    b["children"].append(dict(close_x(d), components=[rect((-6, -6), (64, 64), (1, 1), pivot=(1, 1))] +
                              close_x(d)["components"][1:]))
    fields = {"type": "MessageSignOut", "textTitle": d + "/Box/Header/Title", "textNote": d + "/Box/Note",
              "textButton": d + "/Box/ButtonMain/Label", "textOthers": d + "/Box/ButtonOthers/Label",
              "textCancel": d + "/Box/ButtonCancel/Label", "textStatus": d + "/Box/Status",
              "friendsBox": "SocialDialogs/DialogFriends"}
    return ui("DialogSignOut", full(), dialog_animator(), {"type": "DeactiveMessageBox"}, fields, active=False,
              comment="Over the friends dialog: signing out keeps the saved progress.",
              children=[dim(d, "ButtonCloseClick"), b])


def dialogs():
    code = label("Code", "- - - -", (0, -50), (330, 56), 40, "#e64a8a")
    return {
        "name": "SocialDialogs",
        "comment": "The social dialogs over the menu: share, invite, rate, friends.",
        "components": [canvas(7)],
        "children": [
            simple("DialogShare", "MessageShareFB", "SHARE", "", "SHARE NOW", "ButtonShareClick", "#2457c5",
                   comment="Sharing unlocks the shared character once."),
            simple("DialogInvite", "MessageInviteFB", "INVITE", "", "INVITE NOW", "ButtonInviteClick", "#e64a8a",
                   extra=(code,), height=480, comment="Invite coins for each friend who joins by the code."),
            simple("DialogRate", "MessageRate", "REVIEW", "", "RATE", "ButtonRateClick", "#ff9f1a"),
            friends(),
            sign_out(),
        ],
    }


def controller():
    return {"name": "FacebookController", "comment": "The social layer; it outlives scene loads.",
            # The friends' leaderboard: its template, and the results page's friends tab (the
            # page hands both over again each time it opens).
            "components": [{"type": "FacebookController", "panelListFriend": "ListTopFriend",
                            "panelParent": "AchievementRoot/AchievementUI/Board/ListFriend"}]}


def page_fields():
    d = "SocialDialogs"
    return {"shareFBBox": d + "/DialogShare", "inviteFBBox": d + "/DialogInvite", "rateBox": d + "/DialogRate",
            "friendsFBBox": d + "/DialogFriends", "signOutBox": d + "/DialogSignOut"}
