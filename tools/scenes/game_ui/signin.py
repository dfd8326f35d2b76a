# The display-name window (id "newUserWindow"), the name-login window (id "loginWindow") and the request-login window (id "requestLoginWindow").
#
# Each is a modal card over the game: a dimmed veil (ModalBackdrop) and a
# white card (NAMES.WINDOW_CARD) with a coloured ribbon for its title. The
# two name windows hold their text field on the card (NAMES.NAME_FIELD), where
# PlayfabManager reads the name. Their buttons call the window's own
# SignInWindow, which reaches the live PlayfabManager.
from scenekit import *

W = 900           # panel width
RIBBON = 120      # ribbon height
NAME_LIMIT = 25   # the title's longest display name, in UTF-16 code units
TESTER_LIMIT = 100


def phrased(o, phrase):
    # Gives a scenekit button's caption (or a label) a phrase of the current language.
    for c in [o] + o.get("children", []):
        if c.get("name") == "Caption" or c is o:
            for comp in c["components"]:
                if comp["type"] == "Text":
                    comp["phrase"] = phrase
    return o


def panel(window_id, ribbon_color, ribbon_shadow, title_phrase, height, kids, y=0):
    # A modal window: veil, soft shadow, the card with its ribbon.
    top = y - height / 2
    card_kids = [
        obj("Ribbon", [rt(0, 0, W, RIBBON), image(ribbon_color, radius=56)]),
        obj("Ribbon Base", [rt(0, RIBBON - 48, W, 48), image(ribbon_color, "Rectangle")]),
        obj("Title", [rt(0, 0, W, RIBBON), text("", 60, "#ffffff", "title", shadow=(ribbon_shadow, [0, -5]),
                                                phrase=title_phrase)]),
    ] + kids
    return obj(window_id, [stretch(), {"type": "ModalBackdrop"}, {"type": "SignInWindow"}], [
        obj("Panel Shadow", [rt(0, top + 16, W, height, anchor=(0.5, 0.5), pivot=(0.5, 1)),
                             image("#0b1f3a50", radius=60, raycast=False)]),
        obj(NAMES.WINDOW_CARD, [rt(0, top, W, height, anchor=(0.5, 0.5), pivot=(0.5, 1)), image("#ffffff", radius=56)],
            card_kids),
    ], id=window_id, active=False)


def body(phrase, y, h=80):
    return obj("Message", [rt(50, y, W - 100, h), text("", 44, "#4a5263", wrap=True, phrase=phrase)])


def name_field(window_id, y, limit, call):
    # The border sits behind the field: put it first.
    return [obj("Field Border", [rt(45, y - 5, W - 90, 130), image("#2f80ed", radius=40, raycast=False)]),
            obj(NAMES.NAME_FIELD, [rt(50, y, W - 100, 120), image("#f3f7fc", radius=36),
                               {"type": "TextInput", "placeholderPhrase": "name_placeholder",
                                "characterLimit": limit, "fontSize": 52,
                                "onSubmit": [{"target": {"ref": window_id}, "call": call}]}],
                id=window_id + "Field")]


def new_user_window():
    wid = "newUserWindow"
    kids = [body("signin_name_body", 150)] + name_field(wid, 250, NAME_LIMIT, "CreateUser") + [
        obj("Hint", [rt(50, 386, W - 100, 50), text("", 36, "#8a93a6", phrase="signin_name_hint")]),
        phrased(button("newUserConfirm", "확인", 170, 460, W - 340, 130, "#36c26b", "#1f8a47", icon="check",
                       onClick=[{"target": {"ref": wid}, "call": "CreateUser"}]), "ok"),
    ]
    return panel(wid, "#ffb020", "#a8640055", "signin_name_title", 640, kids)


def login_window():
    wid = "loginWindow"
    kids = [body("signin_login_body", 150)] + name_field(wid, 250, TESTER_LIMIT, "PCLogin") + [
        phrased(button("loginCancel", "취소", 50, 430, 380, 124, "#9aa5b8", "#6b7689",
                       onClick=[{"target": {"ref": wid}, "call": "Hide"}]), "cancel"),
        phrased(button("loginConfirm", "로그인", 470, 430, 380, 124, "#2f80ed", "#1c5bb8", icon="play",
                       onClick=[{"target": {"ref": wid}, "call": "PCLogin"}]), "signin_login_button"),
    ]
    return panel(wid, "#2f80ed", "#0b3a6666", "signin_login_title", 610, kids)


def request_login_window():
    wid = "requestLoginWindow"
    kids = [
        obj("Badge", [rt(0, 156, 150, 150, anchor=(0.5, 1), pivot=(0.5, 1)), image("#eaf2ff", "Circle", raycast=False)], [
            obj("Icon", [rt(0, 0, 84, 84, anchor=(0.5, 0.5), pivot=(0.5, 0.5)),
                         image("#2f80ed", "Icon", icon="lock", raycast=False)])]),
        body("signin_request_body", 326, 110),
        phrased(button("requestRetry", "다시 로그인", 110, 460, W - 220, 130, "#36c26b", "#1f8a47", icon="play",
                       onClick=[{"target": {"ref": wid}, "call": "RetryLogin"}]), "signin_retry"),
        phrased(button("requestByName", "이름으로 로그인", 110, 614, W - 220, 124, "#2f80ed", "#1c5bb8",
                       onClick=[{"target": {"ref": wid}, "call": "OpenLoginWindow"}]), "signin_by_name"),
        phrased(button("requestClose", "취소", 110, 762, W - 220, 110, "#9aa5b8", "#6b7689",
                       onClick=[{"target": {"ref": wid}, "call": "Hide"}]), "cancel"),
    ]
    return panel(wid, "#ff8a3d", "#a8400055", "signin_request_title", 920, kids)


def build():
    # Drawn in this order: the name login may open over the sign-in request,
    # and the display-name window over both.
    return [request_login_window(), login_window(), new_user_window()]
