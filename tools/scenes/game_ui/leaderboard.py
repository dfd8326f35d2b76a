# The leaderboard panel (id "leaderboardPanel"): the player's own row, the
# world list in a scroll view that pages as it reaches its bottom end, and a
# close button. templates() gives the world list's row (the template
# "score_item"), made from the same row as the player's own, so the two
# always look alike.
from scenekit import *

PANEL = "leaderboardPanel"
ROW_TEMPLATE = "score_item"

# medals of ranks 1 to 3, then the plain badge (the controller picks)
MEDALS = ["#ffc83d", "#b8c4d4", "#e59b5b"]
BADGE = "#5aa9e6"

W = 960           # the board
LIST_Y, LIST_H = 470, 1090
ROW_H = 116


def row(name, face, id=None, active=True):
    # The controller fills the rank, name and score and colours the medal;
    # the medal comes first so that it is drawn behind the rank.
    return obj(name, [rt(0, 0, 0, ROW_H), image(face, radius=30)], [
        obj(NAMES.ROW_MEDAL, [rt(20, ROW_H / 2, 84, 84, pivot=(0, 0.5)), image(BADGE, "Circle", raycast=False)]),
        obj(NAMES.ROW_RANK, [rt(20, ROW_H / 2, 84, 84, pivot=(0, 0.5)),
                     text("", 44, "#ffffff", "title", shadow=("#00000033", [0, -3]), wrap=False, bestFit=True,
                          minFontSize=18)]),
        # one line, cut with an ellipsis: a long name never runs into the score
        label(NAMES.ROW_NAME, "", stretch(128, 0, 300, 0), size=44, color="#23262e", align="MiddleLeft", wrap=False),
        label(NAMES.ROW_SCORE, "", stretch(600, 0, 34, 0), size=48, color="#2f80ed", font="title", align="MiddleRight",
              wrap=False, bestFit=True, minFontSize=24),
    ], id=id, active=active)


def close_button(x, y, size):
    return obj("Close", [rt(x, y, size, size), {"type": "Button", "targetGraphic": {"ref": "leaderboardCloseFace"},
                                                "onClick": [{"target": {"ref": PANEL}, "call": "Hide"}]}], [
        obj("Lip", [stretch(0, 8, 0, -8), image("#c94848", "Circle", raycast=False)]),
        obj("Face", [stretch(), image("#ff6b6b", "Circle")], id="leaderboardCloseFace"),
        obj("Icon", [rt(0, 0, size * 0.5, size * 0.5, anchor=(0.5, 0.5), pivot=(0.5, 0.5)),
                     image("#ffffff", "Icon", icon="close", raycast=False)]),
    ])


def section(phrase, y):
    return obj(phrase, [rt(54, y, 700, 60), {"type": "Text", "phrase": phrase, "fontSize": 44, "font": "title",
                                              "color": "#1f5f9a", "alignment": "MiddleLeft"}])


def board():
    header = [
        obj("Ribbon", [rt(0, 0, W, 150), image("#2f80ed", radius=44)]),
        obj("Ribbon Base", [rt(0, 100, W, 50), image("#2f80ed", "Rectangle")]),
        obj("Icon", [rt(56, 75, 84, 84, pivot=(0, 0.5)), image("#ffffff", "Icon", icon="leaderboard", raycast=False)]),
        obj("Title", [rt(160, 0, 600, 150), {"type": "Text", "phrase": "leaderboard", "fontSize": 76, "font": "title",
                                             "color": "#ffffff", "alignment": "MiddleLeft", "shadowColor": "#0b3a6666",
                                             "shadowOffset": [0, -6]}]),
        close_button(W - 136, 24, 104),
    ]
    mine = [
        section("my_record", 176),
        obj("My Record Frame", [rt(26, 236, W - 52, ROW_H + 12), image("#ffc83d", radius=34, raycast=False)]),
        obj("My Record Slot", [rt(32, 242, W - 64, ROW_H)], [
            dict(row("MyRecord", "#fff8e1", id="leaderboardMyRecord", active=False),
                 components=[stretch(), image("#fff8e1", radius=30)]),
        ]),
    ]
    world = [
        section("world_ranking", 396),
        obj("World List", [rt(26, LIST_Y, W - 52, LIST_H), image("#dcebf8", radius=32), {"type": "RectMask"},
                           {"type": "ScrollView", "content": {"ref": "leaderboardWorldRecords"},
                            "onValueChanged": [{"target": {"ref": PANEL}, "call": "OnScrollChanged"}]}], [
            obj("WorldRecords", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                  "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
                                 {"type": "VerticalLayout", "spacing": 12, "paddingTop": 14, "paddingBottom": 14,
                                  "paddingLeft": 14, "paddingRight": 14}], id="leaderboardWorldRecords"),
        ]),
    ]
    h = LIST_Y + LIST_H + 32
    y = (1920 - h) / 2 + 20
    shadow, card_ = card("Board", (1080 - W) / 2, y, W, h, header + mine + world, color="#eaf6ff")
    return [shadow, card_]


def templates():
    return {ROW_TEMPLATE: row("ScoreItem", "#ffffff")}


def build():
    controller = {"type": "LeaderboardUIController", "MyRecord": {"ref": "leaderboardMyRecord"},
                  "WorldRecords": {"ref": "leaderboardWorldRecords"}, "ScoreItemTemplate": {"template": ROW_TEMPLATE},
                  "medalColors": MEDALS, "rankColor": BADGE}
    return [obj("Leaderboard", [stretch(), controller], [
        # dims the menu and keeps its buttons from taking the taps
        obj("Backdrop", [stretch(), image("#0b2a4ab0", "Rectangle")]),
    ] + board(), id=PANEL, active=False)]
