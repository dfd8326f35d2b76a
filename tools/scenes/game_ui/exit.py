# The quit window (id "exitWindow"): the back key opens and closes it outside
# a run; quitting ends the game.
from scenekit import *
from game_ui.screens import phrase_button, calls


def build():
    W, H = 800, 470
    return [obj("Exit Window", [stretch(), {"type": "ModalBackdrop"}], [
        obj("Panel Shadow", [rt(0, 16, W, H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#00000040", radius=56, raycast=False)]),
        obj("Panel", [rt(0, 0, W, H, anchor=(0.5, 0.5), pivot=(0.5, 0.5)), image("#ffffff", radius=56)], [
            obj("Ribbon", [rt(0, 0, W, 110), image("#5aa9e6", radius=56)]),
            obj("Ribbon Base", [rt(0, 60, W, 50), image("#5aa9e6", "Rectangle")]),
            obj("Heading", [rt(0, 0, W, 110), text("", 58, "#ffffff", "title", phrase="exit_title",
                                                   shadow=("#1f5f9a40", [0, -5]))]),
            obj("Question", [rt(40, 140, W - 80, 130), text("", 48, "#3a3f4b", "title", phrase="exit_question")]),
            phrase_button("btnExitCancel", "exit_cancel", 50, 310, 330, 110, "#9aa5b8", "#6b7689", size=50,
                          onClick=calls(("screens", "ButtonClickSound"), ("screens", "HideExitWindow"))),
            phrase_button("btnExitQuit", "exit_quit", 420, 310, 330, 110, "#f0645a", "#b8372f", size=50,
                          onClick=calls(("game", "ExitGame"))),
        ]),
    ], id="exitWindow", active=False)]
