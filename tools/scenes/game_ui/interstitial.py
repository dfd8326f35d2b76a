# The full-screen house interstitial (id "interstitialPanel"): the desktop's
# advertisement, promoting the store's remove-ads item and a character. Its
# close button appears after two seconds.
from scenekit import *
from game_ui.screens import phrase_button, calls, present_store

FEATURED = ["Cat", "Dog", "Lion", "Penguin"]


def build():
    shop = calls(("interstitialPanel", "Close"))
    if present_store():
        shop += calls(("storePanel", "Show"))
    # The veil is a child: on the root, its Close would answer the buttons'
    # calls instead of the panel's own.
    kids = [
        obj("Veil", [stretch(), {"type": "ModalBackdrop", "color": "#000000"}]),
        obj("Backdrop", [stretch(), image("#173a6b", "Rectangle")]),
        obj("Glow", [rt(-260, 200, 1600, 1600), image("#2d6bb026", "Circle", raycast=False)]),
        obj("Glow Small", [rt(640, 1300, 700, 700), image("#ffd43b14", "Circle", raycast=False)]),
        obj("Tag", [rt(40, 50, 150, 70), image("#ffffff26", radius=35, raycast=False)], [
            obj("Caption", [stretch(), text("", 38, "#d7ecff", "title", phrase="ad_tag")])]),
        obj("Headline", [rt(0, 300, 1080, 140), text("", 96, "#ffffff", "title", phrase="ad_headline",
                                                     outline=("#0b2a52", 6), shadow=("#00000060", [0, -8]))]),
        # The remove-ads offer.
        obj("Offer Shadow", [rt(90, 506, 900, 470), image("#00000040", radius=60, raycast=False)]),
        obj("Offer", [rt(90, 490, 900, 470), image("#ffffff", radius=60)], [
            obj("Badge", [rt(450, 120, 170, 170, anchor=(0, 1), pivot=(0.5, 0.5)), image("#ffe9a8", "Circle", raycast=False)], [
                obj("Heart", [stretch(30, 30, 30, 30), image("#ff6b6b", "Icon", icon="heart", raycast=False)])]),
            obj("Title", [rt(0, 220, 900, 90), text("", 64, "#23262e", "title", phrase="ad_remove_title")]),
            obj("Body", [rt(60, 310, 780, 130), text("", 42, "#5b6475", "body", phrase="ad_remove_body")]),
        ]),
        # A character waiting in the store.
        obj("Friend Shadow", [rt(90, 1026, 900, 400), image("#00000040", radius=60, raycast=False)]),
        obj("Friend", [rt(90, 1010, 900, 400), image("#fff6d6", radius=60)], [
            obj("Disc", [rt(60, 200, 220, 220, pivot=(0, 0.5)), image("#ffc83d", "Circle", raycast=False)], [
                obj("Star", [stretch(40, 40, 40, 40), image("#ffffff", "Icon", icon="star", raycast=False)])]),
            obj("Caption", [rt(320, 90, 540, 70), text("", 46, "#a86a00", "title", "MiddleLeft", phrase="ad_friend")]),
            obj("Name", [rt(320, 160, 540, 120), text("", 96, "#23262e", "title", "MiddleLeft")], id="interstitialFriend"),
            obj("Where", [rt(320, 270, 540, 100), text("", 38, "#7a6a45", "body", "MiddleLeft", phrase="ad_friend_where",
                                                       bestFit=True, minFontSize=26)]),
        ]),
        phrase_button("btnAdShop", "ad_go_store", 170, 1560, 740, 170, "#b07cf0", "#7b48c2", icon="cart",
                      onClick=shop, size=64),
        # The close button: hidden until two seconds have passed.
        obj("Close", [rt(936, 44, 110, 110), {"type": "Button", "targetGraphic": {"ref": "interstitialCloseFace"},
                                              "onClick": calls(("interstitialPanel", "Close"))}], [
            obj("Face", [stretch(), image("#ffffff", "Circle")], id="interstitialCloseFace"),
            obj("X", [stretch(28, 28, 28, 28), image("#173a6b", "Icon", icon="close", raycast=False)]),
        ], id="interstitialClose"),
    ]
    panel = {"type": "InterstitialPanel", "closeButton": {"ref": "interstitialClose"},
             "featuredName": {"ref": "interstitialFriend"}, "featuredCharacters": FEATURED}
    return [obj("Interstitial", [stretch(), panel], kids,
                id="interstitialPanel", active=False)]
