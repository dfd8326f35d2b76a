# The daily-reward panel (id "rewardPanel"): a dimmed screen with a gift box
# that shakes and bursts (RewardUIController drives it), a coin counter, and
# at the end a turning sunburst, the congratulation and the collect button.
from scenekit import *

CX, CY = 0, -90           # the show's centre, from the canvas centre (y down)
GOLD, GOLD_DARK = "#ffc83d", "#c77d00"
# White lines over the yellow rays carry a dark amber outline to stay legible.
RAY_OUTLINE = ("#8a4b00", 5)


def centred(x, y, w, h):
    # A rect about its own centre, placed from the canvas centre: the gift
    # box and the amount scale about their middle.
    return rt(x, y, w, h, anchor=(0.5, 0.5), pivot=(0.5, 0.5))


SPIN = {"default": "Spin", "states": [
    {"name": "Spin", "wrap": "Loop", "length": 14, "tweens": [
        {"property": "rotation", "from": [0, 0, 0], "to": [0, 0, -360], "end": 14, "ease": "Linear"}]}]}

# The amount pops when the count is done ("Reward"), then rests.
POP = {"default": "Rest", "states": [
    {"name": "Rest", "tweens": [{"property": "scale", "to": [1, 1, 1], "end": 0.1}]},
    {"name": "Reward", "next": "Glow", "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.35, 1.35, 1], "end": 0.16, "ease": "OutBack"},
        {"property": "scale", "to": [1, 1, 1], "start": 0.16, "end": 0.6, "ease": "OutBounce"}]},
    {"name": "Glow", "wrap": "Loop", "length": 1.6, "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.06, 1.06, 1], "end": 0.8, "ease": "InOutSine"},
        {"property": "scale", "from": [1.06, 1.06, 1], "to": [1, 1, 1], "start": 0.8, "end": 1.6, "ease": "InOutSine"}]}],
    "transitions": [{"trigger": "Reward", "to": "Reward"}]}


def sunburst():
    return obj("Sunburst", [centred(CX, CY, 1500, 1500)], [
        obj("Rays", [stretch(), image("#ffe27a80", "Icon", icon="sunburst", raycast=False),
                     {"type": "Animator", "controller": SPIN}]),
        obj("Glow", [centred(0, 0, 620, 620), image("#fff6c455", "Circle", raycast=False)]),
        obj("Core", [centred(0, 0, 420, 420), image("#ffe58a66", "Circle", raycast=False)]),
    ], id="rewardSunburst", active=False)


def gift_box():
    # Box, lid and bow as shapes of their own, so the box reads as a present
    # at any size; the whole object shakes and grows.
    return obj("Gift Box", [centred(CX, CY, 420, 420)], [
        obj("Shadow", [rt(0, 402, 380, 56, anchor=(0.5, 1), pivot=(0.5, 0.5)), image("#00000033", radius=30, raycast=False)]),
        obj("Box", [rt(0, 170, 320, 230, anchor=(0.5, 1), pivot=(0.5, 1)), image("#ff5d73", radius=26, raycast=False)], [
            obj("Ribbon", [rt(0, 0, 64, 230, anchor=(0.5, 1), pivot=(0.5, 1)), image("#ffd43b", "Rectangle", raycast=False)]),
            obj("Shade", [rt(0, 0, 320, 40, anchor=(0.5, 1), pivot=(0.5, 1)), image("#00000022", "Rectangle", raycast=False)]),
        ]),
        obj("Lid", [rt(0, 110, 372, 78, anchor=(0.5, 1), pivot=(0.5, 1)), image("#ff7a8a", radius=22, raycast=False)], [
            obj("Ribbon", [rt(0, 0, 64, 78, anchor=(0.5, 1), pivot=(0.5, 1)), image("#ffe066", "Rectangle", raycast=False)]),
        ]),
        obj("Bow", [rt(0, 10, 220, 110, anchor=(0.5, 1), pivot=(0.5, 1))], [
            obj("Left Loop", [rt(-52, 52, 100, 100, anchor=(0.5, 1), pivot=(0.5, 0.5)), image("#ffd43b", "Circle", raycast=False)]),
            obj("Right Loop", [rt(52, 52, 100, 100, anchor=(0.5, 1), pivot=(0.5, 0.5)), image("#ffd43b", "Circle", raycast=False)]),
            obj("Knot", [rt(0, 60, 60, 60, anchor=(0.5, 1), pivot=(0.5, 0.5)), image("#f0b400", "Circle", raycast=False)]),
        ]),
    ], id="rewardGiftBox")


def amount():
    return obj("Amount", [centred(CX, CY, 760, 300), {"type": "Animator", "controller": POP}], [
        phrased(label("Caption", "오늘의 선물", rt(0, -205, 700, 90, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), size=64,
                      color="#ffffff", font="title", outline=RAY_OUTLINE, shadow=("#00000066", [0, -5]), bestFit=True,
                      minFontSize=36), "reward_caption"),
        obj("Pill Shadow", [rt(0, 14, 700, 250, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#00000040", radius=125, raycast=False)]),
        obj("Pill", [rt(0, 0, 700, 250, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#ffffff", radius=125, raycast=False)], [
            obj("Coin Rim", [rt(40, 125, 190, 190, pivot=(0, 0.5)), image(GOLD_DARK, "Circle", raycast=False)]),
            obj("Coin", [rt(48, 125, 174, 174, pivot=(0, 0.5)), image(GOLD, "Icon", icon="coin", raycast=False)]),
            obj("Counter", [stretch(250, 0, 40, 0), text("0", 170, "#e08a00", "title", "MiddleCenter",
                                                           outline=("#ffffff", 6), shadow=("#c77d0055", [0, -8]))],
                id="rewardCounter"),
        ]),
    ], id="rewardAmount", active=False)


def congratulation():
    # Shown at the end of the show, with the collect button: the panel can
    # only be closed once the coins are counted.
    return obj("Congratulation", [stretch()], [
        phrased(label("Title Shadow", "축하해요!", centred(CX, CY - 470 + 10, 960, 170), size=128, color="#00000040",
                      font="title", bestFit=True, minFontSize=60), "reward_title"),
        phrased(label("Title", "축하해요!", centred(CX, CY - 470, 960, 170), size=128, color="#ffffff", font="title",
                      outline=("#f08c00", 8), bestFit=True, minFontSize=60), "reward_title"),
        phrased(label("Body", "오늘의 코인을 받았어요", centred(CX, CY + 250, 900, 90), size=60, color="#ffffff",
                      font="title", outline=RAY_OUTLINE, shadow=("#00000066", [0, -5]), bestFit=True, minFontSize=36),
                "reward_body"),
        obj("Collect", [centred(0, CY + 430, 520, 150)], [
            phrased(button("rewardCollect", "받기", 0, 0, 520, 150, "#36c26b", "#1f8a47", icon="check",
                           onClick=[{"target": {"ref": "rewardPanel"}, "call": "Close"}]), "reward_collect")]),
    ], id="rewardCongrats", active=False)


def build():
    panel = obj("Reward Panel", [stretch(), {"type": "ModalBackdrop", "color": "#0d1f47b8"},
                                 {"type": "RewardUIController",
                                  "animatedGiftBox": {"ref": "rewardGiftBox"},
                                  "congratsText": {"ref": "rewardCongrats"},
                                  "sunburst": {"ref": "rewardSunburst"},
                                  "reward": {"ref": "rewardAmount"},
                                  "rewardText": {"ref": "rewardCounter"}}],
                [sunburst(), gift_box(), amount(), congratulation()],
                id="rewardPanel", active=False)
    return [panel]
