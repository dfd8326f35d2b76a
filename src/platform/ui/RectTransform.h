#pragma once
// Where a UI element sits inside its parent's rectangle: anchors (fractions
// of the parent), a pivot (fraction of itself), a size added to the anchored
// span, and an offset of the pivot from the anchors. Units are the canvas's
// reference pixels; y grows upwards.

#include <optional>

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Rect.h"

namespace tk {

// An element's layout: its rect in its own unscaled terms, and the scaling
// that its ancestors' and its own scale apply on the way to the canvas
// (canvas point = offset + local point * factor).
struct UiFrame {
    Rect local;
    Vec2 offset { 0, 0 };
    Vec2 factor { 1, 1 };
    Rect Drawn() const
    {
        Vec2 low = offset + local.min() * factor;
        return { low.x, low.y, local.width * factor.x, local.height * factor.y };
    }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin { 0.5f, 0.5f };
    Vec2 anchorMax { 0.5f, 0.5f };
    Vec2 pivot { 0.5f, 0.5f };
    Vec2 sizeDelta { 100, 100 };
    Vec2 anchoredPosition { 0, 0 };

    // Where the last layout of its canvas placed it, in the canvas's
    // reference pixels before any scaling (what a scroll view measures).
    Rect laidOut;

    // This element's rectangle inside `parent`.
    Rect Place(const Rect& parent) const;

    // Where `object` sits inside its parent: placed by its RectTransform (or
    // covering the parent without one), then grown or shrunk about its pivot
    // by the object's x and y scale, which its children follow.
    static UiFrame Layout(SceneObject& object, const UiFrame& parent);
    // The object's rect in its canvas's reference pixels, as drawn on a
    // screen of the given size; nothing when no ancestor is a Canvas.
    static std::optional<Rect> InCanvas(SceneObject& object, int screenWidth, int screenHeight);
};

} // namespace tk
