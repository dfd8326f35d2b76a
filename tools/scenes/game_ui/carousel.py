# The character carousel panel (id "carouselPanel"): the CharacterScroller
# on its root, the current character's name, the price card with the coin
# icon and the balance, the hints, the lock badge over a character the
# balance does not cover, and the select / unlock / lock buttons.
#
# The characters themselves are 3D clones drawn by the carousel camera
# ("carouselCamera", outside the UI) before the canvas, in the band between
# y 560 and 1160 of the canvas: nothing of this panel covers that band except
# the lock badge, which sits on the locked character on purpose.
import os

from scenekit import *

# The select and unlock buttons make the play request of the menu's play
# button (screens.py): sign-in first, then StartGame, which waits for a drag
# to end, starts the run with an owned character and opens the purchase for
# one that is not. The lock button, shown when the balance does not cover
# the price, is not interactable.
PLAY_REQUEST = [{"target": {"ref": "screens"}, "call": "ButtonClickSound"},
                {"target": {"ref": "screens"}, "call": "OnPlayClicked"}]

# The style the scene starts in; "Circle" shows the ring. CAROUSEL_STYLE in
# the environment picks the other one for a look at it.
STYLE = os.environ.get("CAROUSEL_STYLE", "Line")

W = 1080
RING_BACK = 16
BAND_BOTTOM = 1160
# Between the name and the menu's play button (screens.py, its top at 1380):
# the price card and the hints.
PRICE_ROW = BAND_BOTTOM + 108
# The row under play: the select / unlock / lock button on the left half, the
# daily reward button (screens.py) on the right.
BUTTON_ROW = 1570


def centred(y, w, h):
    # A rect of w x h centred horizontally, its top at y.
    return rt(0, y, w, h, anchor=(0.5, 1), pivot=(0.5, 1))


def hint(id, phrase, y, color):
    return obj(phrase, [centred(y, 900, 70), {"type": "Text", "phrase": phrase, "fontSize": 46, "font": "title",
                                              "color": color, "outlineColor": "#17335a", "outlineWidth": 4,
                                              "shadowColor": "#0b1f3a66", "shadowOffset": [0, -5]}], id=id)


def side_hint(id, phrase, x, color):
    # Beside the price card, up to the right margin; two lines if need be.
    return obj(phrase, [rt(x, PRICE_ROW, W - 60 - x, 104),
                        {"type": "Text", "phrase": phrase, "fontSize": 42, "font": "title", "color": color,
                         "alignment": "MiddleLeft", "outlineColor": "#17335a", "outlineWidth": 4,
                         "shadowColor": "#0b1f3a66", "shadowOffset": [0, -5], "bestFit": True, "minFontSize": 26}],
               id=id)


def build():
    scroller = {
        "type": "CharacterScroller",
        "scrollerStyle": STYLE,
        "characterScrollerCamera": {"ref": "carouselCamera"},
        "usingDefaultPosition": False,
        # Far below the world, where the main camera never looks; the ring
        # stands further back, so that its front character, grown by half,
        # keeps clear of the name beneath it.
        "centerPoint": [0, -3000, RING_BACK if STYLE == "Circle" else 0],
        # The characters face the camera, which looks along +z.
        "originalRotation": [0, 180, 0],
        "originalScale": [1, 1, 1],
        "characterSpace": 13,
        "moveForwardAmount": 2,
        "characterScrollerRadius": 15,
        "minScale": 1,
        "maxScale": 1.5,
        "swipeThresholdX": 5,
        # A character every 130 window pixels of drag in the row (a drag
        # moves it 0.1 units a pixel), every 100 on the ring.
        "scrollSpeedFactor": 0.5 if STYLE == "Circle" else 1.0,
        "lockColor": [0.27, 0.32, 0.48, 1],
        "rotateSpeed": 30,
        "snapTime": 0.3,
        "resetRotateSpeed": 180,
        "totalCoins": {"ref": "carouselBalance"},
        "priceText": {"ref": "carouselPriceText"},
        "priceImg": {"ref": "carouselPriceCoin"},
        "price": {"ref": "carouselPrice"},
        "selectButon": {"ref": "carouselSelect"},
        "unlockButton": {"ref": "carouselUnlock"},
        "lockButton": {"ref": "carouselLock"},
        "tapToPlayText": {"ref": "carouselTapToPlay"},
        "tapToUnlockText": {"ref": "carouselTapToUnlock"},
        "notEnoughCoins": {"ref": "carouselNotEnough"},
        "lockCharacterImage": {"ref": "carouselLockBadge"},
        "characterNameText": {"ref": "carouselName"},
    }

    lock_badge = obj("Lock Badge", [centred(700, 170, 170), image("#0b1f3a99", "Circle", raycast=False)], [
        obj("Ring", [stretch(10, 10, 10, 10), image("#ffffff33", "Circle", raycast=False)]),
        obj("Lock", [stretch(38, 34, 38, 42), image("#ffffff", "Icon", icon="lock", raycast=False)]),
    ], id="carouselLockBadge")

    name = label("Name", "", centred(BAND_BOTTOM + 2, 900, 104), size=92, color="#ffffff", font="title",
                 outline=("#17335a", 7), shadow=("#0b1f3a80", [0, -9]), bestFit=True, minFontSize=48)
    name["id"] = "carouselName"

    # The price card, left of the middle: coin and price on top, the balance
    # beneath; the unlock hints beside it on the right.
    PX, PW, PH = 90, 420, 96
    price = obj("Price", [rt(PX, PRICE_ROW, PW, PH + 8)], [
        obj("Shadow", [rt(0, 8, PW, PH), image("#0b1f3a40", radius=36, raycast=False)]),
        obj("Card", [rt(0, 0, PW, PH), image("#ffffff", radius=36, raycast=False)], [
            obj("Coin", [rt(28, 36, 52, 52, pivot=(0, 0.5)), image("#ffc83d", "Icon", icon="coin", raycast=False)],
                id="carouselPriceCoin"),
            obj("Amount", [rt(92, 36, 300, 62, pivot=(0, 0.5)),
                           text("0", 54, "#e08a00", "title", align="MiddleLeft", bestFit=True, minFontSize=30)],
                id="carouselPriceText"),
            obj("Balance Row", [rt(0, 66, PW, 28)], [
                obj("Caption", [rt(0, 0, 200, 28, anchor=(0.5, 1), pivot=(1, 1)),
                                {"type": "Text", "phrase": "carousel_balance", "fontSize": 26, "font": "body",
                                 "color": "#7a8497", "alignment": "MiddleRight", "bestFit": True, "minFontSize": 18}]),
                obj("Amount", [rt(10, 0, 190, 28, anchor=(0.5, 1), pivot=(0, 1)),
                               text("0", 28, "#3a4558", "title", align="MiddleLeft")], id="carouselBalance"),
            ]),
        ]),
    ], id="carouselPrice")

    side = PX + PW + 24
    hints = [
        hint("carouselTapToPlay", "carousel_tap_to_play", PRICE_ROW + 14, "#ffffff"),
        side_hint("carouselTapToUnlock", "carousel_tap_to_unlock", side, "#fff3c4"),
        side_hint("carouselNotEnough", "carousel_not_enough", side, "#ffd0d0"),
    ]

    BW, BH = 490, 136
    bx, by = 40, BUTTON_ROW
    buttons = [
        button("carouselSelect", "", bx, by, BW, BH, "#36c26b", "#1f8a47", icon="check", onClick=PLAY_REQUEST),
        button("carouselUnlock", "", bx, by, BW, BH, "#ffa41b", "#d46b08", icon="cart", onClick=PLAY_REQUEST),
        button("carouselLock", "", bx, by, BW, BH, "#36c26b", "#1f8a47", icon="lock", interactable=False),
    ]
    # The captions come from the phrase tables.
    for b, phrase in zip(buttons, ["carousel_select", "carousel_unlock", "carousel_locked"]):
        for kid in b["children"]:
            if kid["name"] == "Caption":
                t = kid["components"][1]
                del t["text"]
                t["phrase"] = phrase

    for b, name_ in zip(buttons, ["Select Button", "Unlock Button", "Lock Button"]):
        b["name"] = name_

    panel = obj("Carousel Panel", [stretch(), scroller], stage() + [lock_badge, name, price] + hints + buttons,
                id="carouselPanel")
    return [panel]


def part(name, mesh, position, scale, color, unlit=False):
    # A 3D piece of the stage, on the carousel's layer, in world units (the
    # panel's own transform is the identity).
    c = {"type": "MeshRenderer", "mesh": mesh, "color": color}
    if unlit:
        c["unlit"] = True
    return {"name": name, "layer": "CharacterSelectionUI",
            "transform": {"position": position, "scale": scale}, "components": [c]}


def stage():
    # A soft halo behind the current character that lifts the characters off
    # the busy world behind the menu, and in the row a pedestal the current
    # character spins on. (The ring's front character grows by half once the
    # ring first moves, about its middle, so no pedestal would fit it both
    # before and after: the ring floats, as everything up here does.) They
    # are children of the panel, so they go with it when a run starts.
    x, y, z = 0, -3000, 0
    if STYLE == "Circle":
        return [part("Halo", "Sphere", [x, y + 1, z + RING_BACK + 1], [26, 26, 0.5], [1, 1, 1, 0.32], unlit=True)]
    front, feet = z + 2, y - 4.4
    return [
        part("Pedestal Rim", "Cylinder", [x, feet - 0.9, front], [13.5, 0.45, 13.5], [0.25, 0.72, 0.66, 1]),
        part("Pedestal", "Cylinder", [x, feet - 0.5, front], [12, 0.5, 12], [1, 0.97, 0.9, 1]),
        part("Halo", "Sphere", [x, y + 1, front + 16], [24, 24, 0.5], [1, 1, 1, 0.32], unlit=True),
    ]
