# The store panel (id "storePanel"): one row per item of the store "Item" of
# the title configuration, in its order, with the item's name (the phrase of
# its id), its "GD" price and a buy button that opens the confirmation window.
import json
import os

from scenekit import *

TITLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets", "title.json")

# The badge of each row: the character's body colour, or the red of the
# advertisement-free item.
BADGES = {
    "Cat": ("#f4a259", "heart"),
    "Dog": ("#b07d52", "heart"),
    "Penguin": ("#2f3640", "heart"),
    "Lion": ("#f2c14e", "heart"),
    "remove_ads": ("#ff6b6b", "close"),
}

W, ROW_H, GAP = 920, 196, 22


def store_items():
    with open(TITLE, encoding="utf-8") as f:
        title = json.load(f)
    store = next(s for s in title["stores"] if s["storeId"] == "Item")
    return [(item["itemId"], item["prices"]["GD"]) for item in store["items"]]


def phrased(button_obj, phrase):
    # A house button whose caption is a phrase of the current language.
    for kid in button_obj["children"]:
        if kid["name"] == "Caption":
            kid["components"][1]["phrase"] = phrase
    return button_obj


def row(index, item_id, price, y):
    colour, icon = BADGES.get(item_id, ("#5aa9e6", "star"))
    bid = "storeBuy" + item_id.replace("_", "")
    return obj("Row " + item_id, [rt(40, y, W - 80, ROW_H), image("#f3f8ff" if index % 2 == 0 else "#eaf3ff", radius=36)], [
        obj("Badge Shadow", [rt(28, ROW_H / 2 + 6, 132, 132, pivot=(0, 0.5)), image("#1d4e8a26", "Circle", raycast=False)]),
        obj("Badge", [rt(28, ROW_H / 2, 132, 132, pivot=(0, 0.5)), image(colour, "Circle", raycast=False)], [
            obj("Icon", [rt(0, 0, 64, 64, anchor=(0.5, 0.5), pivot=(0.5, 0.5)),
                         image("#ffffff", "Icon", icon=icon, raycast=False)])]),
        obj("Name", [rt(190, 34, 330, 70), text("", 54, "#23262e", "title", "MiddleLeft", phrase=item_id,
                                                  bestFit=True, minFontSize=30, wrap=False)]),
        obj("Price", [rt(190, 108, 330, 58)], [
            obj("Coin", [rt(0, 29, 52, 52, pivot=(0, 0.5)), image("#ffc83d", "Icon", icon="coin", raycast=False)]),
            label("Amount", f"{price:,}", stretch(64, 0, 0, 0), size=46, color="#e08a00", font="title",
                  align="MiddleLeft")]),
        phrased(button(bid, "구매", W - 80 - 260 - 28, (ROW_H - 116) / 2, 260, 116, "#36c26b", "#1f8a47", icon="cart",
                       onClick=[{"target": {"ref": "confirmWindow"}, "call": "Show", "args": [item_id]}]), "buy"),
    ])


def build():
    items = store_items()
    rows_top = 210
    h = rows_top + len(items) * (ROW_H + GAP) - GAP + 60
    rows = [row(i, item_id, price, rows_top + i * (ROW_H + GAP)) for i, (item_id, price) in enumerate(items)]
    panel = [
        obj("Ribbon", [rt(0, 0, W, 150, anchor=(0, 1)), image("#2f80ed", radius=52)]),
        obj("Ribbon Base", [rt(0, 100, W, 50, anchor=(0, 1)), image("#2f80ed", "Rectangle")]),
        obj("Cart", [rt(60, 75, 84, 84, pivot=(0, 0.5)), image("#ffffff", "Icon", icon="cart", raycast=False)]),
        obj("Heading", [rt(160, 0, 560, 150), text("", 76, "#ffffff", "title", "MiddleLeft", phrase="store",
                                                    shadow=("#0b3a6666", [0, -6]))]),
        obj("Close", [rt(W - 40, 75, 104, 104, pivot=(1, 0.5)),
                      {"type": "Button", "targetGraphic": {"ref": "storeCloseFace"},
                       "onClick": [{"target": {"ref": "storePanel"}, "call": "Hide"}]}], [
            obj("Lip", [stretch(0, 8, 0, -8), image("#1b5fb8", "Circle")]),
            obj("Face", [stretch(), image("#ffffff", "Circle")], id="storeCloseFace"),
            obj("Icon", [rt(0, 0, 52, 52, anchor=(0.5, 0.5), pivot=(0.5, 0.5)),
                         image("#2f80ed", "Icon", icon="close", raycast=False)]),
        ], id="storeClose"),
    ] + rows
    return [obj("Store Panel", [stretch(), {"type": "StoreUIController"}], [
        # The veil keeps presses from the carousel and the menu behind.
        obj("Veil", [stretch(), image("#0d2a4aa6", "Rectangle")]),
        obj("Panel Shadow", [rt(0, 16, W, h, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#00000040", radius=56, raycast=False)]),
        obj("Panel", [rt(0, 0, W, h, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#ffffff", radius=56)], panel),
    ], id="storePanel", active=False)]
