# The settings panel (id "settingsPanel"): switches for the sound effects and
# the music (each a pair of buttons, the one showing the current state
# visible; SettingsUIController picks it), the rate button, and the support
# and social links.
from scenekit import *

W, H = 880, 1180
TOP = -H / 2 - 40          # the card's top edge, from the canvas centre (y down)
ON, ON_LIP = "#36c26b", "#1f8a47"
OFF, OFF_LIP = "#9aa5b8", "#6b7689"


def at(x, y, w, h):
    # A rect placed from the card's top-left corner, y down.
    return rt(x, y, w, h)


def switch_row(name, caption, icon, y, on_id, off_id, call):
    # The caption (a phrase) on the left; on the right the on and off buttons
    # share one place, and the controller shows one of them.
    tap = [{"target": {"ref": "settingsPanel"}, "call": call}]
    return obj(name, [at(50, y, W - 100, 150), image("#eef5fd", radius=40, raycast=False)], [
        obj("Icon Disc", [rt(24, 75, 104, 104, pivot=(0, 0.5)), image("#2f80ed", "Circle", raycast=False)], [
            obj("Icon", [rt(0, 0, 60, 60, anchor=(0.5, 0.5), pivot=(0.5, 0.5)),
                         image("#ffffff", "Icon", icon=icon, raycast=False)])]),
        phrased(label("Caption", "", stretch(150, 0, 330, 0), size=54, color="#23324a", font="title", align="MiddleLeft",
                      bestFit=True, minFontSize=30), caption),
        phrased(button(on_id, "켜짐", W - 100 - 300 - 20, 20, 300, 110, ON, ON_LIP, icon=icon, onClick=tap), "settings_on"),
        phrased(button(off_id, "꺼짐", W - 100 - 300 - 20, 20, 300, 110, OFF, OFF_LIP, icon=icon + "_off", onClick=tap)
                | {"active": False}, "settings_off"),
    ])


def build():
    card_children = [
        obj("Ribbon", [at(0, 0, W, 150), image("#2f80ed", radius=56, raycast=False)]),
        obj("Ribbon Base", [at(0, 100, W, 50), image("#2f80ed", "Rectangle", raycast=False)]),
        obj("Gear", [at(60, 75, 84, 84) | {"pivot": [0, 0.5]}, image("#ffffff", "Icon", icon="gear", raycast=False)]),
        phrased(label("Heading", "설정", at(0, 0, W, 150), size=76, color="#ffffff", font="title",
                      shadow=("#0b3a6655", [0, -6])), "settings"),
        obj("Close Button", [at(W - 130, 25, 100, 100),
                             {"type": "Button", "targetGraphic": {"ref": "settingsCloseFace"},
                              "onClick": [{"target": {"ref": "settingsPanel"}, "call": "Hide"}]}], [
            obj("Face", [stretch(), image("#1f64c2", "Circle")], id="settingsCloseFace"),
            obj("X", [stretch(28, 28, 28, 28), image("#ffffff", "Icon", icon="close", raycast=False)]),
        ], id="settingsClose"),

        switch_row("Sound Row", "settings_sound", "sound", 200, "soundOnBtn", "soundOffBtn", "ToggleSound"),
        switch_row("Music Row", "settings_music", "music", 380, "musicOnBtn", "musicOffBtn", "ToggleMusic"),

        obj("Divider", [at(70, 578, W - 140, 6), image("#dfe8f3", radius=3, raycast=False)]),
        phrased(button("settingsRate", "별점 남기기", 50, 620, W - 100, 140, "#ffb020", "#d4860b", icon="star",
               onClick=[{"target": {"ref": "settingsPanel"}, "call": "RateApp"}]), "settings_rate"),
        phrased(button("settingsContact", "문의하기", 50, 800, W - 100, 140, "#2f80ed", "#1f5fb8", icon="mail",
               onClick=[{"target": {"ref": "settingsPanel"}, "call": "ContactUs"}]), "settings_contact"),
        phrased(button("settingsFacebook", "페이스북", 50, 980, (W - 130) / 2, 130, "#4267b2", "#2d4a85",
               onClick=[{"target": {"ref": "settingsPanel"}, "call": "OpenFacebookPage"}]), "settings_facebook"),
        phrased(button("settingsTwitter", "트위터", 80 + (W - 130) / 2, 980, (W - 130) / 2, 130, "#1d9bf0", "#137ac0",
               onClick=[{"target": {"ref": "settingsPanel"}, "call": "OpenTwitterPage"}]), "settings_twitter"),
    ]
    card = [
        obj("Card Shadow", [rt(-W / 2, TOP + 16, W, H, anchor=(0.5, 0.5), pivot=(0, 1)),
                            image("#00000040", radius=56, raycast=False)]),
        obj("Card", [rt(-W / 2, TOP, W, H, anchor=(0.5, 0.5), pivot=(0, 1)), image("#ffffff", radius=56)],
            card_children),
    ]
    panel = obj("Settings Panel", [stretch(), {"type": "ModalBackdrop"},
                                   {"type": "SettingsUIController",
                                    "soundOnBtn": {"ref": "soundOnBtn"}, "soundOffBtn": {"ref": "soundOffBtn"},
                                    "musicOnBtn": {"ref": "musicOnBtn"}, "musicOffBtn": {"ref": "musicOffBtn"}}],
                card, id="settingsPanel", active=False)
    return [panel]
