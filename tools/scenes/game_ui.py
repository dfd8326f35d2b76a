# Makes the game scene, assets/scenes/game.json, and the templates its
# screens use (assets/templates/score_item.json), wholly from generators:
# the world from the modules of tools/scenes/game_world/, the object "UI"
# (a 1080 x 1920 canvas) from those of tools/scenes/game_ui/.
#
#   python3 tools/scenes/game_ui.py            write the files
#   python3 tools/scenes/game_ui.py --check    write nothing; exit 1 naming every
#                                              file that differs from what the
#                                              modules make
#   --assets DIR                               another assets folder than the repository's
#
# Each module's build() returns objects and writes nothing; a module with
# templates() also returns templates by name. This driver is the only writer.
# Canvas children are drawn in the order of LAYERS: screens first, windows
# above them, the interstitial last.
import argparse
import difflib
import importlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from scenekit import obj

# The scene's objects outside the canvas, in file order.
WORLD = ["services", "stage", "trees"]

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

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def build_ui(modules):
    kids = []
    for module in modules:
        kids += module.build()
    return obj("UI", [{"type": "Canvas"}], kids, id="ui")


def build_scene():
    objects = []
    for name in WORLD:
        objects += importlib.import_module("game_world." + name).build()
    ui = [importlib.import_module("game_ui." + name) for name in LAYERS]
    objects.append(build_ui(ui))
    return {"objects": objects}, ui


def encode(value):
    return json.dumps(value, ensure_ascii=False, indent=1) + "\n"


def files():
    # Relative path under the assets folder -> the text the modules make.
    scene, ui = build_scene()
    out = {os.path.join("scenes", "game.json"): encode(scene)}
    for module in ui:
        for name, template in getattr(module, "templates", dict)().items():
            out[os.path.join("templates", name + ".json")] = encode(template)
    return out


def check(assets, made):
    stale = []
    for relative, text in made.items():
        path = os.path.join(assets, relative)
        try:
            with open(path, encoding="utf-8") as f:
                committed = f.read()
        except OSError as e:
            stale.append(relative)
            print(f"{path}: cannot be read ({e.strerror})", file=sys.stderr)
            continue
        if committed != text:
            stale.append(relative)
            diff = difflib.unified_diff(committed.splitlines(), text.splitlines(), path, "generated", lineterm="", n=1)
            print("\n".join(list(diff)[:20]), file=sys.stderr)
    for relative in stale:
        print(f"{relative} is not what tools/scenes/game_ui.py makes: run it and commit the result", file=sys.stderr)
    return not stale


def write(assets, made):
    for relative, text in made.items():
        with open(os.path.join(assets, relative), "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description="Makes the game scene and its templates.")
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing them")
    parser.add_argument("--assets", default=ASSETS, help="the assets folder (default: the repository's)")
    args = parser.parse_args(argv)
    made = files()
    if args.check:
        return 0 if check(args.assets, made) else 1
    write(args.assets, made)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
