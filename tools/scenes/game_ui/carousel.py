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

# The select and unlock buttons carry no click of their own: a run starts
# from the menu's play button, whose StartGame (screens.py) waits for a drag
# to end, asks for sign-in and opens the purchase for a locked character.

# The style the scene starts in; "Circle" shows the ring. CAROUSEL_STYLE in
# the environment picks the other one for a look at it.
STYLE = os.environ.get("CAROUSEL_STYLE", "Line")

W = 1080
RING_BACK = 16
BAND_BOTTOM = 1160


def centred(y, w, h):
    # A rect of w x h centred horizontally, its top at y.
    return rt(0, y, w, h, anchor=(0.5, 1), pivot=(0.5, 1))


def hint(id, phrase, y, color):
    return obj(phrase, [centred(y, 900, 70), {"type": "Text", "phrase": phrase, "fontSize": 46, "font": "title",
                                              "color": color, "outlineColor": "#17335a", "outlineWidth": 4,
                                              "shadowColor": "#0b1f3a66", "shadowOffset": [0, -5]}], id=id)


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

    name = label("Name", "", centred(BAND_BOTTOM + 10, 900, 120), size=92, color="#ffffff", font="title",
                 outline=("#17335a", 7), shadow=("#0b1f3a80", [0, -9]), bestFit=True, minFontSize=48)
    name["id"] = "carouselName"

    # The price card: coin and price on top, the balance beneath.
    PW, PH = 420, 150
    price = obj("Price", [centred(BAND_BOTTOM + 140, PW, PH + 12)], [
        obj("Shadow", [rt(0, 12, PW, PH), image("#0b1f3a40", radius=46, raycast=False)]),
        obj("Card", [rt(0, 0, PW, PH), image("#ffffff", radius=46, raycast=False)], [
            obj("Coin", [rt(70, 52, 76, 76, pivot=(0, 0.5)), image("#ffc83d", "Icon", icon="coin", raycast=False)],
                id="carouselPriceCoin"),
            obj("Amount", [rt(160, 52, 220, 84, pivot=(0, 0.5)),
                           text("0", 70, "#e08a00", "title", align="MiddleLeft", bestFit=True, minFontSize=36)],
                id="carouselPriceText"),
            obj("Balance Row", [rt(0, 104, PW, 40)], [
                obj("Caption", [rt(0, 0, 220, 40, anchor=(0.5, 1), pivot=(1, 1)),
                                {"type": "Text", "phrase": "carousel_balance", "fontSize": 32, "font": "body",
                                 "color": "#7a8497", "alignment": "MiddleRight"}]),
                obj("Amount", [rt(10, 0, 200, 40, anchor=(0.5, 1), pivot=(0, 1)),
                               text("0", 34, "#3a4558", "title", align="MiddleLeft")], id="carouselBalance"),
            ]),
        ]),
    ], id="carouselPrice")

    hints_y = BAND_BOTTOM + 316
    hints = [
        hint("carouselTapToPlay", "carousel_tap_to_play", BAND_BOTTOM + 150, "#ffffff"),
        hint("carouselTapToUnlock", "carousel_tap_to_unlock", hints_y, "#fff3c4"),
        hint("carouselNotEnough", "carousel_not_enough", hints_y, "#ffd0d0"),
    ]

    BW, BH, by = 560, 150, BAND_BOTTOM + 410
    bx = (W - BW) / 2
    buttons = [
        button("carouselSelect", "", bx, by, BW, BH, "#36c26b", "#1f8a47", icon="check"),
        button("carouselUnlock", "", bx, by, BW, BH, "#ffa41b", "#d46b08", icon="cart"),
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
