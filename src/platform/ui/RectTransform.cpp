/*
 * Turns anchors, pivot, size and scale into rectangles. Place finds the unscaled rect inside the
 * parent, Layout calls it and folds the element's scale into the mapping inherited from above, and
 * InCanvas chains Layout from the canvas down to one object.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"

namespace tk {

TK_COMPONENT(RectTransform)
{
    type.Field("anchorMin", &RectTransform::anchorMin).Range(0, 1);
    type.Field("anchorMax", &RectTransform::anchorMax).Range(0, 1);
    type.Field("pivot", &RectTransform::pivot).Range(-10, 10);
    type.Field("sizeDelta", &RectTransform::sizeDelta).Range(-1e5, 1e5);
    type.Field("anchoredPosition", &RectTransform::anchoredPosition).Range(-1e5, 1e5);
}

// In a 200 x 100 parent at the origin, anchors 0 to 1, pivot 0.5, sizeDelta -20 and no offset give
// a size of 180 x 80, a pivot at (100, 50) and a low corner at (10, 10).
Rect RectTransform::Place(const Rect& parent) const
{
    Vec2 anchorLow = parent.min() + anchorMin * parent.size();
    Vec2 anchorHigh = parent.min() + anchorMax * parent.size();
    Vec2 size = anchorHigh - anchorLow + sizeDelta;
    Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    Vec2 low = pivotAt - size * pivot;
    return { low.x, low.y, size.x, size.y };
}

UiFrame RectTransform::Layout(SceneObject& object, const UiFrame& parent)
{
    UiFrame frame = parent;
    Vec2 pivot { 0.5f, 0.5f };
    if (auto* placement = object.GetComponent<RectTransform>()) {
        frame.local = placement->Place(parent.local);
        pivot = placement->pivot;
    }
    // Scaling by s about the pivot P: p -> P + (p - P) * s, composed with the parent's mapping.
    Vec3 scale = object.transform().localScale();
    Vec2 s { scale.x, scale.y };
    Vec2 at = frame.local.min() + frame.local.size() * pivot;
    // Keeps the pivot still: with at = 100, s = 0.5 and an unscaled parent the offset is 50, so
    // 100 maps to 50 + 100 * 0.5 = 100.
    frame.offset = parent.offset + parent.factor * (at - at * s);
    frame.factor = parent.factor * s;
    return frame;
}

std::optional<Rect> RectTransform::InCanvas(SceneObject& object, int screenWidth, int screenHeight)
{
    // Walk up to the canvas, then lay out back down the same path.
    std::vector<SceneObject*> path;
    Canvas* canvas = nullptr;
    for (Transform* t = &object.transform(); t && !canvas; t = t->parent()) {
        canvas = t->sceneObject().GetComponent<Canvas>();
        if (!canvas)
            path.push_back(&t->sceneObject());
    }
    if (!canvas)
        return std::nullopt;
    UiFrame frame { canvas->CanvasRect(screenWidth, screenHeight) };
    // The path runs from the object upwards, hence the reverse walk. The canvas is not on it, so
    // its own scale is not applied here.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        frame = Layout(**it, frame);
    return frame.Drawn();
}

} // namespace tk
