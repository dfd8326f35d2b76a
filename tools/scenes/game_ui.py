# Writes the game scene's menus and windows into assets/scenes/game.json: the
# object "UI" (a 1080 x 1920 canvas) is rebuilt from the modules of
# tools/scenes/game_ui/, and every other object of the scene is left as it is.
# Run it after changing a module.
#
# Each module has build() -> list of canvas children. They are drawn in the
# order of LAYERS: screens first, windows above them, the interstitial last.
import importlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from scenekit import obj

LAYERS = [
    "carousel",
    "screens",
    "leaderboard",
    "store",
    "settings",
    "reward",
    "signin",
    "confirm",
    "exit",
    "interstitial",
]

SCENE = os.path.join(HERE, "..", "..", "assets", "scenes", "game.json")


def build_ui():
    kids = []
    for name in LAYERS:
        kids += importlib.import_module("game_ui." + name).build()
    return obj("UI", [{"type": "Canvas"}], kids, id="ui")


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o.get("id") != "ui"]
    ui = build_ui()
    if ui.get("children"):
        objects.append(ui)
    scene["objects"] = objects
    with open(SCENE, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
