# Writes assets/scenes/ui_lookdev.json: every widget of the UI kit in its
# states on one 1080 x 1920 canvas. Run it after changing the layout here.
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from scenekit import *

objects = []
canvas_kids = []
# background: sky with soft bubbles
canvas_kids.append(obj("Sky", [stretch(), image("#59b7f2", "Rectangle", raycast=False)]))
canvas_kids.append(obj("Sky Low", [rt(0, 1100, 1080, 820, anchor=(0, 1)), image("#7cc9f7", "Rectangle", raycast=False)]))
for i, (x, y, r, a) in enumerate([(-120, 160, 420, "22"), (820, 60, 360, "1c"), (760, 1250, 520, "18"), (-160, 1500, 460, "1a")]):
    canvas_kids.append(obj("Bubble", [rt(x, y, r, r), image("#ffffff" + a, "Circle", raycast=False)]))

# header
header = [
    label("Title", "UI 키트", rt(60, 60, 560, 130), size=92, color="#ffffff", font="title", align="MiddleLeft",
          outline=("#1f5f9a", 5), shadow=("#0b3a6699", [0, -8])),
    obj("Coins", [rt(640, 78, 380, 96), image("#0d3b6a66", radius=48)], [
        obj("Coin", [rt(14, 48, 76, 76, pivot=(0, 0.5)), image("#ffd43b", "Icon", icon="coin", raycast=False)]),
        label("Amount", "12,450", stretch(100, 0, 24, 0), size=54, color="#ffffff", font="title", align="MiddleRight"),
    ]),
]
canvas_kids += header

def section(title, y):
    return label(title, title, rt(70, y, 900, 64), size=44, color="#ffffff", font="title", align="MiddleLeft",
                 shadow=("#0b3a6666", [0, -4]))

# buttons
canvas_kids.append(section("버튼 · 네 가지 모습", 214))
s, c = card("Buttons Card", 40, 280, 1000, 360, [
    button("btnNormal", "시작", 40, 40, 440, 130, "#36c26b", "#1f8a47", icon="play",
           onClick=[{"target": {"ref": "scoreAnim"}, "call": "Play", "args": ["NewScore"]}]),
    button("btnHover", "올라감", 520, 40, 440, 130, "#36c26b", "#1f8a47", icon="star", look="Hovered"),
    button("btnPressed", "눌림", 40, 200, 440, 130, "#36c26b", "#1f8a47", icon="check", look="Pressed"),
    button("btnDisabled", "잠김", 520, 200, 440, 130, "#36c26b", "#1f8a47", icon="lock", interactable=False),
], color="#eaf6ff")
canvas_kids += [s, c]

# inputs
canvas_kids.append(section("입력 · 한글 조합", 668))
# the border sits behind the field: put it first
def field_with_border(id, x, y, w, h, value=""):
    return [obj("Field Border", [rt(x - 5, y - 5, w + 10, h + 10), image("#2f80ed", radius=35, raycast=False)]),
            obj("Input", [rt(x, y, w, h), image("#ffffff", radius=30),
                          {"type": "TextInput", "text": value, "placeholderPhrase": "name_placeholder",
                           "characterLimit": 12, "fontSize": 50}], id=id)]
s, c = card("Inputs Card", 40, 734, 1000, 300,
            field_with_border("nameInput", 40, 40, 920, 100, "김") +
            [obj("Empty Input", [rt(40, 170, 920, 100), image("#f1f4f9", radius=30),
                                 {"type": "TextInput", "placeholderPhrase": "name_placeholder", "fontSize": 50}])],
            color="#eaf6ff")
canvas_kids += [s, c]

# scroll list
canvas_kids.append(section("순위표 · 스크롤 목록 30줄", 1062))
names = ["하늘", "바다", "별빛", "구름", "아주아주기다란이름을가진달리기선수", "토끼", "다람쥐", "고양이", "강아지", "펭귄",
         "사자", "병아리", "햇살", "노을", "소나기", "눈송이", "바람", "무지개", "새벽", "보름달",
         "솔방울", "도토리", "민들레", "해바라기", "코스모스", "단풍", "은하수", "반딧불", "파도", "산들"]
rows = []
medal = {1: "#ffc83d", 2: "#c9d3e0", 3: "#e59b5b"}
for i in range(30):
    rank = i + 1
    score = 98000 - i * 2875 - (i * i * 13)
    rows.append(obj(f"Row {rank}", [rt(0, 0, 0, 104), image("#ffffff" if i % 2 == 0 else "#f3f8ff", radius=26)], [
        obj("Rank", [rt(18, 52, 72, 72, pivot=(0, 0.5)), image(medal.get(rank, "#5aa9e6"), "Circle", raycast=False)], [
            label("Number", str(rank), stretch(), size=38, color="#ffffff", font="title")]),
        label("Name", names[i], stretch(112, 0, 300, 0), size=44, align="MiddleLeft", wrap=False),
        label("Score", f"{score:,}", stretch(640, 0, 30, 0), size=44, color="#2f80ed", font="title", align="MiddleRight"),
    ]))
s, c = card("List Card", 40, 1128, 1000, 560, [
    obj("List", [stretch(20, 20, 20, 20), image("#dcebf8", radius=30), {"type": "RectMask"},
                 {"type": "ScrollView", "content": {"ref": "listContent"}}], [
        obj("Content", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                         "sizeDelta": [0, 0], "anchoredPosition": [0, 60]},
                        {"type": "VerticalLayout", "spacing": 12, "paddingTop": 14, "paddingBottom": 14,
                         "paddingLeft": 14, "paddingRight": 14}], rows, id="listContent"),
    ], id="list"),
], color="#eaf6ff")
canvas_kids += [s, c]

# animators
canvas_kids.append(section("애니메이터", 1712))
pulse = {"default": "Rest", "states": [
    {"name": "Rest", "tweens": [{"property": "scale", "to": [1, 1, 1], "end": 0.2},
                                {"property": "rotation", "from": [0, 0, 0], "to": [0, 0, 0], "end": 0.2}]},
    {"name": "Active", "wrap": "Loop", "length": 1.2, "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.08, 1.08, 1], "start": 0, "end": 0.6, "ease": "InOutSine"},
        {"property": "scale", "from": [1.08, 1.08, 1], "to": [1, 1, 1], "start": 0.6, "end": 1.2, "ease": "InOutSine"},
        {"property": "rotation", "from": [0, 0, 0], "to": [0, 0, 3], "start": 0, "end": 0.3, "ease": "OutQuad"},
        {"property": "rotation", "from": [0, 0, 3], "to": [0, 0, -3], "start": 0.3, "end": 0.9, "ease": "InOutSine"},
        {"property": "rotation", "from": [0, 0, -3], "to": [0, 0, 0], "start": 0.9, "end": 1.2, "ease": "InQuad"}]},
    {"name": "Reward", "next": "Rest", "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.3, 1.3, 1], "end": 0.15, "ease": "OutBack"},
        {"property": "scale", "to": [1, 1, 1], "start": 0.15, "end": 0.5, "ease": "OutBounce"}]}],
    "transitions": [{"trigger": "activate", "to": "Active"}, {"trigger": "deactivate", "to": "Rest"},
                    {"trigger": "Reward", "to": "Reward"}]}
newscore = {"default": "NewScore", "states": [
    {"name": "Idle"},
    {"name": "NewScore", "next": "Idle", "tweens": [
        {"property": "scale", "from": [1, 1, 1], "to": [1.45, 1.45, 1], "end": 0.16, "ease": "OutBack"},
        {"property": "color", "from": "#ffffff", "to": "#ffe066", "end": 0.16},
        {"property": "scale", "to": [1, 1, 1], "start": 0.16, "end": 0.6, "ease": "OutElastic"},
        {"property": "color", "to": "#ffffff", "start": 0.3, "end": 0.6}]}]}
canvas_kids.append(obj("Daily Reward", [rt(40 + 280, 1778 + 58, 560, 116, pivot=(0.5, 0.5)),  # pulses about its centre
 {"type": "Animator", "controller": pulse},
                                         {"type": "Button", "targetGraphic": {"ref": "rewardFace"},
                                          "onClick": [{"target": {"ref": "reward"}, "call": "SetTrigger", "args": ["Reward"]}]},
                                         {"type": "DemoTrigger", "trigger": "activate"}], [
    obj("Lip", [stretch(0, 12, 0, -12), image("#d9480f", radius=40)]),
    obj("Face", [stretch(), image("#ff8a3d", radius=40)], id="rewardFace"),
    obj("Gift", [rt(30, 58, 70, 70, pivot=(0, 0.5)), image("#ffffff", "Icon", icon="gift", raycast=False)]),
    obj("Caption", [stretch(110, 0, 20, 0), {"type": "Text", "phrase": "daily_reward", "fontSize": 48, "font": "title",
                                              "color": "#ffffff", "shadowColor": "#00000040", "shadowOffset": [0, -4],
                                              "bestFit": True, "minFontSize": 28}]),
], id="reward"))
canvas_kids.append(obj("Score Badge", [rt(640, 1778, 400, 116), image("#0d3b6a66", radius=58)], [
    obj("Score", [stretch(), {"type": "Text", "text": "1,234", "fontSize": 64, "font": "title", "color": "#ffffff",
                              "outlineColor": "#1f5f9a", "outlineWidth": 4},
                  {"type": "Animator", "controller": newscore}], id="scoreAnim"),
]))

# the modal window
W, H = 760, 392
modal = obj("Confirm Window", [stretch(), {"type": "ModalBackdrop"}], [
    obj("Panel Shadow", [rt(0, 462, W, H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#00000040", radius=52, raycast=False)]),
    obj("Panel", [rt(0, 448, W, H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#ffffff", radius=52)], [
        obj("Ribbon", [rt(0, 0, W, 96, anchor=(0, 1)), image("#ffb020", radius=52)]),
        obj("Ribbon Base", [rt(0, 56, W, 40, anchor=(0, 1)), image("#ffb020", "Rectangle")]),
        label("Heading", "잠금 해제", rt(0, 0, W, 96, anchor=(0, 1)), size=54, color="#ffffff", font="title",
              shadow=("#a8640033", [0, -5])),
        label("Body", "고양이를 잠금 해제할까요?", rt(40, 112, W - 80, 70), size=44, color="#3a3f4b"),
        obj("Price", [rt(0, 186, 220, 64, anchor=(0.5, 1), pivot=(0.5, 1))], [
            obj("Coin", [rt(0, 32, 56, 56, pivot=(0, 0.5)), image("#ffc83d", "Icon", icon="coin", raycast=False)]),
            label("Amount", "100", stretch(70, 0, 0, 0), size=50, color="#e08a00", font="title", align="MiddleLeft")]),
        button("btnCancel", "취소", 50, 272, 310, 96, "#9aa5b8", "#6b7689",
               onClick=[{"target": {"ref": "modal"}, "call": "Close"}]),
        button("btnOk", "확인", 400, 272, 310, 96, "#36c26b", "#1f8a47",
               onClick=[{"target": {"ref": "modal"}, "call": "Close"}, {"target": {"ref": "reward"}, "call": "SetTrigger", "args": ["Reward"]}]),
    ]),
], id="modal")
canvas_kids.append(modal)

objects.append(obj("Canvas", [{"type": "Canvas"}], canvas_kids))
objects.append(obj("Keyboard", [{"type": "DemoTyping", "target": {"ref": "nameInput"}, "typed": "하늘", "composing": "별"}]))
json.dump({"objects": objects}, open(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "ui_lookdev.json"), "w"), ensure_ascii=False, indent=1)
