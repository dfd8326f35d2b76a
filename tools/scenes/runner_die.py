# Gives every character template an Animator whose "Die" state (the trigger
# the runner fires when it dies) squashes the whole body flat about its
# origin and lets it wobble back. Run it after changing a character's parts.
import json
import os

TEMPLATES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "templates")
CHARACTERS = ["cat", "chicken", "dog", "lion", "penguin"]
SQUASH = (1.3, 0.5, 1.3)

for name in CHARACTERS:
    path = os.path.join(TEMPLATES, name + ".json")
    with open(path, encoding="utf-8") as f:
        character = json.load(f)
    tweens = []
    for part in character.get("children", []):
        if "id" not in part:
            continue
        transform = part.get("transform", {})
        scale = transform.get("scale", [1, 1, 1])
        position = transform.get("position", [0, 0, 0])
        for prop, rest in (("scale", scale), ("position", position)):
            flat = [round(v * k, 4) for v, k in zip(rest, SQUASH)]
            tweens.append({"target": {"ref": part["id"]}, "property": prop, "from": rest, "to": flat,
                           "start": 0, "end": 0.1, "ease": "OutQuad"})
            tweens.append({"target": {"ref": part["id"]}, "property": prop, "from": flat, "to": rest,
                           "start": 0.1, "end": 0.7, "ease": "OutElastic"})
    animator = {"type": "Animator", "controller": {"default": "Run", "states": [
        {"name": "Run"}, {"name": "Die", "tweens": tweens}],
        "transitions": [{"trigger": "Die", "to": "Die"}]}}
    components = [c for c in character["components"] if c["type"] != "Animator"]
    components.append(animator)
    character["components"] = components
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(character, indent=1, ensure_ascii=False))
