# Building blocks for the scene generators: rect transforms, images, texts
# and the house button, in the layout conventions of the 1080 x 1920 canvas
# (x, y measured from the anchor, y down positive for readability).
import os
import re
from types import SimpleNamespace


def scene_names():
    # The names code finds objects by, from the one place they are written.
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "online", "SceneNames.h")
    with open(path, encoding="utf-8") as f:
        found = re.findall(r'inline constexpr std::string_view (\w+) = "([^"]*)";', f.read())
    if not found:
        raise RuntimeError(f"{path} names no objects")
    return SimpleNamespace(**dict(found))


NAMES = scene_names()


def rt(x, y, w, h, anchor=(0, 1), pivot=(0, 1)):
    # x, y: offset of the pivot from the anchor, y down positive for readability
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": [w, h], "anchoredPosition": [x, -y]}

def stretch(l=0, t=0, r=0, b=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "sizeDelta": [-(l + r), -(t + b)], "anchoredPosition": [(l - r) / 2, (b - t) / 2]}

def obj(name, comps, children=None, id=None, active=True, scale=None):
    o = {"name": name, "components": comps}
    if id: o["id"] = id
    if not active: o["active"] = False
    if scale: o["transform"] = {"scale": scale}
    if children: o["children"] = children
    return o

def image(color, shape="RoundedRect", radius=24, raycast=None, icon=None):
    c = {"type": "Image", "shape": shape, "color": color}
    if shape == "RoundedRect": c["radius"] = radius
    if icon: c["icon"] = icon
    if raycast is not None: c["raycastTarget"] = raycast
    return c

def text(s, size=48, color="#23262e", font="body", align="MiddleCenter", outline=None, shadow=None, **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "font": font, "alignment": align}
    if outline: c["outlineColor"], c["outlineWidth"] = outline
    if shadow: c["shadowColor"], c["shadowOffset"] = shadow
    c.update(kw)
    return c

def label(name, s, rect, **kw):
    return obj(name, [rect, text(s, **kw)])

def phrased(o, phrase):
    # Gives a button's caption (or a label) a phrase of the current language.
    for c in [o] + o.get("children", []):
        if c.get("name") == "Caption" or c is o:
            for comp in c["components"]:
                if comp["type"] == "Text":
                    comp["phrase"] = phrase
    return o


def card(name, x, y, w, h, children, color="#ffffff"):
    return obj(name + " Shadow", [rt(x, y + 10, w, h), image("#1d4e8a30", radius=44, raycast=False)]), \
           obj(name, [rt(x, y, w, h), image(color, radius=44)], children)

def button(id, caption, x, y, w, h, face, lip, icon=None, look=None, interactable=True, onClick=None,
           icon_size=64, icon_left=34):
    comps = [rt(x, y, w, h)]
    btn = {"type": "Button", "targetGraphic": {"ref": id + "Face"}}
    if look: btn.update({"forceLook": True, "forcedLook": look})
    if not interactable:
        btn["interactable"] = False
        btn["disabledGraphic"] = {"ref": id + "Grey"}
    if onClick: btn["onClick"] = onClick
    comps.append(btn)
    kids = [obj("Lip", [stretch(0, 12, 0, -12), image(lip, radius=40)]),
            obj("Face", [stretch(), image(face, radius=40)], id=id + "Face")]
    if not interactable:
        kids[0] = obj("Lip", [stretch(0, 12, 0, -12), image("#8f98a8", radius=40)])
        kids.append(obj("Grey Face", [stretch(), image("#b9c1cf", radius=40)], id=id + "Grey"))
    cap_left = 20
    if icon:
        # The caption starts a gap clear of the icon, so a caption shrunk to
        # its full width never touches it.
        kids.append(obj("Icon", [rt(icon_left, h / 2, icon_size, icon_size, pivot=(0, 0.5)),
                                 image("#ffffff", "Icon", icon=icon, raycast=False)]))
        cap_left = icon_left + icon_size + 12
    kids.append(obj("Caption", [stretch(cap_left, 0, 16, 0), text(caption, 50, "#ffffff", "title",
                    shadow=("#00000040", [0, -4]), bestFit=True, minFontSize=28)]))
    return obj(caption, comps, kids, id=id)

def node(id, name, **fields):
    # A world object: its id and name first, then the fields in the order given.
    return {"id": id, "name": name, **fields}
