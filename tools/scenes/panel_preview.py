# Writes a copy of the game scene that opens one of its panels by itself, for
# pictures of the panel over the live menu:
#
#   python3 tools/scenes/panel_preview.py rewardPanel Reward 35 > /tmp/reward.json
#   build/tumblekin --offscreen --frames 85 --scene-file /tmp/reward.json --screenshot reward.png
#
# The panel's object is switched on and the call (an operation of a component
# on it, with its arguments) runs when the scene starts.
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "..", "assets", "scenes", "game.json")


def find(objects, id):
    for o in objects:
        if o.get("id") == id:
            return o
        found = find(o.get("children", []), id)
        if found:
            return found
    return None


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: panel_preview.py PANEL_ID OPERATION [ARG...]")
    panel_id, operation = argv[1], argv[2]
    args = [int(a) if a.lstrip("-").isdigit() else a for a in argv[3:]]
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    panel = find(scene["objects"], panel_id)
    if panel is None:
        sys.exit(f"panel_preview.py: the game scene has no object with id {panel_id!r}")
    panel.pop("active", None)
    call = {"target": {"ref": panel_id}, "call": operation}
    if args:
        call["args"] = args
    scene["objects"].append({"name": "Preview", "components": [{"type": "DemoCalls", "calls": [call]}]})
    json.dump(scene, sys.stdout, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main(sys.argv)
