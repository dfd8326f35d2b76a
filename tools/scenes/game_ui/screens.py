# Title, menu buttons, play, coin and best-score holders, the running HUD, the game-over screen.
#
# One object, "Screens" (id "screens"), carries the UIManager and holds every
# element it switches between the three faces of the game: the main menu,
# the run and the game-over screen. The panels and windows of the other
# modules are referenced by their fixed ids.
import importlib

from scenekit import *

WHITE = "#ffffff"
INK = "#23262e"
TITLE_OUTLINE = ("#1f5f9a", 6)
SOFT_SHADOW = ("#0b3a6680", [0, -8])

# The ids this module's buttons and the UIManager point at, by module.
OTHERS = {
    "carousel": ["carouselPanel"],
    "leaderboard": ["leaderboardPanel"],
    "store": ["storePanel"],
    "settings": ["settingsPanel"],
    "reward": ["rewardPanel"],
    "signin": ["requestLoginWindow"],
    "confirm": ["confirmWindow"],
    "exit": ["exitWindow"],
}


def _ids(objects, out):
    for o in objects:
        if o.get("id"):
            out.add(o["id"])
        _ids(o.get("children", []), out)


def present_ids():
    # What the other modules build now: a reference to a panel that does not
    # exist yet would stop the scene from loading.
    found = set()
    for module in OTHERS:
        _ids(importlib.import_module("game_ui." + module).build(), found)
    return found


def present_store():
    return "storePanel" in present_ids()


def phrase_button(id, phrase, x, y, w, h, face, lip, icon=None, onClick=None, size=56, **look):
    b = button(id, phrase, x, y, w, h, face, lip, icon=icon, onClick=onClick, **look)
    caption = b["children"][-1]["components"][1]
    del caption["text"]
    caption["phrase"] = phrase
    caption["fontSize"] = size
    return b


def pill(name, x, y, w, h, children, id=None, active=True, color="#0d3b6a73"):
    return obj(name, [rt(x, y, w, h), image(color, radius=h / 2, raycast=False)], children, id=id, active=active)


def calls(*pairs):
    return [{"target": {"ref": ref}, "call": call} for ref, call in pairs]


NEW_SCORE = {"default": "Idle", "states": [
    {"name": "Idle"},
    {"name": "NewScore", "next": "Idle", "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.3, 1.3, 1], "end": 0.1, "ease": "OutQuad"},
        {"property": "scale", "to": [1, 1, 1], "start": 0.1, "end": 0.35, "ease": "OutBack"}]}]}

REWARD_PULSE = {"default": "Rest", "states": [
    {"name": "Rest", "tweens": [{"property": "scale", "to": [1, 1, 1], "end": 0.2},
                                {"property": "rotation", "to": [0, 0, 0], "end": 0.2}]},
    {"name": "Active", "wrap": "Loop", "length": 1.2, "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.06, 1.06, 1], "start": 0, "end": 0.6, "ease": "InOutSine"},
        {"property": "scale", "from": [1.06, 1.06, 1], "to": [1, 1, 1], "start": 0.6, "end": 1.2, "ease": "InOutSine"},
        {"property": "rotation", "from": [0, 0, 0], "to": [0, 0, 2], "start": 0, "end": 0.3, "ease": "OutQuad"},
        {"property": "rotation", "from": [0, 0, 2], "to": [0, 0, -2], "start": 0.3, "end": 0.9, "ease": "InOutSine"},
        {"property": "rotation", "from": [0, 0, -2], "to": [0, 0, 0], "start": 0.9, "end": 1.2, "ease": "InQuad"}]}],
    "transitions": [{"trigger": "activate", "to": "Active"}, {"trigger": "deactivate", "to": "Rest"}]}

BANNER_POP = {"default": "Pop", "states": [
    {"name": "Pop", "next": "Glow", "tweens": [
        {"property": "scale", "from": [0.4, 0.4, 1], "to": [1, 1, 1], "end": 0.45, "ease": "OutBack"}]},
    {"name": "Glow", "wrap": "Loop", "length": 1.6, "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.05, 1.05, 1], "start": 0, "end": 0.8, "ease": "InOutSine"},
        {"property": "scale", "from": [1.05, 1.05, 1], "to": [1, 1, 1], "start": 0.8, "end": 1.6, "ease": "InOutSine"}]}]}


def top_bar():
    coin = pill("Coin Holder", 36, 40, 360, 104, [
        obj("Coin Disc", [rt(10, 52, 84, 84, pivot=(0, 0.5)), image("#fff3c4", "Circle", raycast=False)]),
        obj("Coin", [rt(16, 52, 72, 72, pivot=(0, 0.5)), image("#ffc83d", "Icon", icon="coin", raycast=False)]),
        label(NAMES.HOLDER_COINS, "0", stretch(108, 0, 30, 0), size=60, color=WHITE, font="title", align="MiddleRight",
              outline=("#0d3b6a", 3)),
    ], id="coinHolder", active=False)
    my_best = pill("My Best Holder", 644, 40, 400, 92, [
        obj("Star", [rt(22, 46, 60, 60, pivot=(0, 0.5)), image("#ffd43b", "Icon", icon="star", raycast=False)]),
        obj("Caption", [stretch(94, 0, 0, 0), text("", 38, "#d7ecff", "title", "MiddleLeft", phrase="my_best")]),
        label(NAMES.HOLDER_SCORE, "0", stretch(150, 0, 30, 0), size=54, color=WHITE, font="title", align="MiddleRight"),
    ], id="myBestHolder", active=False)
    world_best = pill("World Best Holder", 644, 144, 400, 92, [
        obj("Crown", [rt(22, 46, 60, 60, pivot=(0, 0.5)), image("#7fd1ff", "Icon", icon="leaderboard", raycast=False)]),
        obj("Caption", [stretch(94, 0, 0, 0), text("", 38, "#d7ecff", "title", "MiddleLeft", phrase="world_best")]),
        label(NAMES.HOLDER_SCORE, "0", stretch(150, 0, 30, 0), size=54, color=WHITE, font="title", align="MiddleRight"),
    ], id="worldBestHolder", active=False)
    return [coin, my_best, world_best]


def title():
    # Kept 70 pixels in from each edge: a long title shrinks instead of
    # running edge to edge.
    return obj("Title", [rt(70, 270, 940, 300)], [
        obj("Top Line", [rt(0, 0, 940, 110), text("", 92, WHITE, "title", phrase="title_top",
                                                    outline=TITLE_OUTLINE, shadow=SOFT_SHADOW, bestFit=True,
                                                    minFontSize=48)]),
        obj("Main Line", [rt(0, 96, 940, 190), text("", 170, "#fff6c9", "title", phrase="title_main",
                                                      outline=("#1f5f9a", 9), shadow=("#0b3a6699", [0, -12]),
                                                      bestFit=True, minFontSize=80)]),
    ], id="title")


def game_over_card():
    # Drawn behind the score label, which sits in the card's middle on this
    # screen and alone over the track during a run.
    W, Y, H = 900, 260, 450
    return [
        obj("Card Shadow", [rt(90, Y + 16, W, H), image("#0b3a6640", radius=60, raycast=False)]),
        obj("Card", [rt(90, Y, W, H), image("#ffffffee", radius=60, raycast=False)], [
            obj("Ribbon", [rt(0, 0, W, 130), image("#ff8a3d", radius=60, raycast=False)]),
            obj("Ribbon Base", [rt(0, 70, W, 60), image("#ff8a3d", "Rectangle", raycast=False)]),
            obj("Heading", [rt(0, 0, W, 130), text("", 76, WHITE, "title", phrase="game_over",
                                                   shadow=("#a8400033", [0, -6]))]),
            obj("Score Caption", [rt(0, 142, W, 60), text("", 44, "#7a8496", "title", phrase="score_caption")]),
        ]),
    ]


def buttons_row(panels):
    # Leaderboard, store and settings: each opens its owner's panel.
    row = []
    specs = [("btnLeaderboard", "leaderboard", "leaderboard", "leaderboardPanel", "#5aa9e6", "#2f74b5"),
             ("btnStore", "store", "cart", "storePanel", "#b07cf0", "#7b48c2"),
             ("btnSettings", "settings", "gear", "settingsPanel", "#8f9bb3", "#5d6880")]
    for i, (id, phrase, icon, panel, face, lip) in enumerate(specs):
        click = calls(("screens", "ButtonClickSound"))
        if panel in panels:
            click += calls((panel, "Show"))
        row.append(phrase_button(id, phrase, 40 + i * 345, 0, 310, 130, face, lip, icon=icon, onClick=click, size=48,
                                 icon_size=52, icon_left=24))
    return obj("Menu Buttons", [rt(0, 1746, 1080, 150)], row, id="menuButtons")


def build():
    have = present_ids()
    ui = {"type": "UIManager", "title": {"ref": "title"}, "score": {"ref": "score"},
          "worldBestHolder": {"ref": "worldBestHolder"}, "myBestHolder": {"ref": "myBestHolder"},
          "coinHolder": {"ref": "coinHolder"}, "newBestMessage": {"ref": "newBestMessage"},
          "playBtn": {"ref": "playBtn"}, "restartBtn": {"ref": "restartBtn"}, "menuButtons": {"ref": "menuButtons"},
          "dailyRewardBtn": {"ref": "dailyRewardBtn"}, "dailyRewardBtnText": {"ref": "dailyRewardBtnText"}}
    for field, id in [("characterSelectionUI", "carouselPanel"), ("rewardUI", "rewardPanel"),
                      ("requestLoginWindow", "requestLoginWindow"), ("confirmWindow", "confirmWindow"),
                      ("exitWindow", "exitWindow")]:
        if id in have:
            ui[field] = {"ref": id}

    click = ("screens", "ButtonClickSound")
    play = phrase_button("playBtn", "play", 220, 1380, 640, 170, "#36c26b", "#1f8a47", icon="play",
                         onClick=calls(click, ("screens", "OnPlayClicked")), size=72)
    # The game-over screen's own parts (restartBtn): the card behind the score
    # and the two ways on.
    buttons = obj("Result Buttons", [rt(0, 1380, 1080, 170)], [
        phrase_button("btnMenu", "menu", 60, 0, 300, 170, "#5aa9e6", "#2f74b5", icon="home",
                      onClick=calls(click, ("screens", "PrepareGame")), size=56),
        phrase_button("btnRestart", "restart", 390, 0, 630, 170, "#36c26b", "#1f8a47", icon="play",
                      onClick=calls(click, ("screens", "RestartGame")), size=72),
    ])
    restart = obj("Game Over", [stretch()], game_over_card() + [buttons], id="restartBtn", active=False)
    # The right half of the row under play; the carousel's select / unlock
    # button has the left half (carousel.py: BUTTON_ROW).
    reward = obj("Daily Reward", [rt(795, 1638, 490, 136, pivot=(0.5, 0.5)), {"type": "Animator", "controller": REWARD_PULSE},
                                  {"type": "Button", "targetGraphic": {"ref": "dailyRewardFace"},
                                   "onClick": calls(click, ("screens", "GrabDailyReward"))}], [
        obj("Lip", [stretch(0, 12, 0, -12), image("#d9480f", radius=44)]),
        obj("Face", [stretch(), image("#ff8a3d", radius=44)], id="dailyRewardFace"),
        obj("Gift", [rt(30, 68, 72, 72, pivot=(0, 0.5)), image(WHITE, "Icon", icon="gift", raycast=False)]),
        obj("Caption", [stretch(114, 0, 24, 0), text("", 48, WHITE, "title", phrase="daily_reward",
                                                     shadow=("#00000040", [0, -4]), bestFit=True, minFontSize=28,
                                                     wrap=False)],
            id="dailyRewardBtnText"),
    ], id="dailyRewardBtn")
    score = obj("Score", [rt(540, 560, 900, 220, pivot=(0.5, 0.5)),
                          text("0", 190, "#2f80ed", "title", outline=(WHITE, 10), shadow=SOFT_SHADOW),
                          {"type": "Animator", "controller": NEW_SCORE}], id="score", active=False)
    new_best = obj("New Best", [rt(540, 712, 620, 110, pivot=(0.5, 0.5)), {"type": "Animator", "controller": BANNER_POP}], [
        obj("Lip", [stretch(0, 10, 0, -10), image("#e08a00", radius=55, raycast=False)]),
        obj("Face", [stretch(), image("#ffc83d", radius=55, raycast=False)]),
        obj("Star L", [rt(40, 55, 62, 62, pivot=(0, 0.5)), image(WHITE, "Icon", icon="star", raycast=False)]),
        obj("Star R", [rt(518, 55, 62, 62, pivot=(0, 0.5)), image(WHITE, "Icon", icon="star", raycast=False)]),
        obj("Caption", [stretch(110, 0, 110, 0), text("", 56, WHITE, "title", phrase="new_best",
                                                      outline=("#b86e00", 3))]),
    ], id="newBestMessage", active=False)

    children = top_bar() + [title(), restart, score, new_best, play, reward, buttons_row(have)]
    return [obj("Screens", [stretch(), ui], children, id="screens")]
