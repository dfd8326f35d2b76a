# The purchase confirmation window (id "confirmWindow"): the question of the
# phrase "confirmTemplate" with the item's name, its price, cancel and buy.
from scenekit import *
from game_ui.store import phrased

W, H = 820, 560


def build():
    panel = [
        obj("Ribbon", [rt(0, 0, W, 120, anchor=(0, 1)), image("#ffb020", radius=52)]),
        obj("Ribbon Base", [rt(0, 70, W, 50, anchor=(0, 1)), image("#ffb020", "Rectangle")]),
        obj("Lock", [rt(W / 2, 60, 76, 76, pivot=(0.5, 0.5)), image("#ffffff", "Icon", icon="lock", raycast=False)]),
        obj("Message", [rt(50, 150, W - 100, 150), text("", 52, "#3a3f4b", "title", bestFit=True, minFontSize=30)],
            id="confirmMessage"),
        obj("Price Pill", [rt(0, 318, 300, 84, anchor=(0.5, 1), pivot=(0.5, 1)), image("#fff4d6", radius=42)], [
            obj("Coin", [rt(30, 42, 60, 60, pivot=(0, 0.5)), image("#ffc83d", "Icon", icon="coin", raycast=False)]),
            obj("Amount", [stretch(104, 0, 30, 0), text("", 54, "#e08a00", "title", "MiddleLeft")], id="confirmPrice"),
        ], id="confirmPriceTag"),
        phrased(button("confirmCancel", "취소", 50, 434, 340, 106, "#9aa5b8", "#6b7689",
                       onClick=[{"target": {"ref": "confirmWindow"}, "call": "Hide"}]), "cancel"),
        phrased(button("confirmBuy", "확인", W - 50 - 340, 434, 340, 106, "#36c26b", "#1f8a47", icon="check",
                       onClick=[{"target": {"ref": "confirmWindow"}, "call": "BuyItem"}]), "ok"),
    ]
    return [obj("Confirm Window", [stretch(), {"type": "ModalBackdrop"},
                                   {"type": "ConfirmWindow", "Message": {"ref": "confirmMessage"},
                                    "priceLabel": {"ref": "confirmPrice"}, "priceTag": {"ref": "confirmPriceTag"}}], [
        obj("Panel Shadow", [rt(0, 16, W, H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#00000040", radius=52, raycast=False)]),
        obj("Panel", [rt(0, 0, W, H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#ffffff", radius=52)], panel),
    ], id="confirmWindow", active=False)]
