#pragma once
// One walk through every enabled canvas, back to front: lower sortingOrder
// first, then the hierarchy in order (a parent before its children, earlier
// siblings before later ones), skipping what is inactive. It lays out each
// element (applying vertical layouts and clipping below rect masks) and
// lists the graphics in drawing order. An element turned about z (its
// transform's local rotation) turns with its descendants about its pivot:
// the renderer turns their emitted quads and the hit test turns the point
// back. The renderer emits that list from the
// front of it; the pointer router hit-tests it from the back, so what is
// drawn on top is what catches the pointer.
//
// The lists keep their storage between frames: a steady frame allocates
// nothing.

#include <vector>

#include "platform/math/Rect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tk {

class Canvas;
class Transform;

// p -> origin + x * p.x + y * p.y, in target pixels.
struct UiTurn {
    Vec2 x { 1, 0 }, y { 0, 1 }, origin { 0, 0 };
    bool turned = false;
    Vec2 Apply(Vec2 p) const { return origin + x * p.x + y * p.y; }
    Vec2 Undo(Vec2 p) const;
    // This turn after a turn of `degrees` counter-clockwise about `pivot`.
    UiTurn Then(float degrees, Vec2 pivot) const;
};

class CanvasLayout {
public:
    struct Element {
        Graphic* graphic = nullptr;
        UiPlacement at;
        Rect clip; // target pixels; the graphic is cut to it and catches nothing outside it
        const Canvas* canvas = nullptr;
        UiTurn turn; // how its quads turn on the screen
    };

    // Lays out every enabled canvas on a target of the given size.
    void Build(int width, int height);
    const std::vector<Element>& elements() const { return elements_; }

    // The front-most graphic that catches the pointer at `point` (target
    // pixels, origin lower left), or null.
    const Element* HitTest(Vec2 point) const;

private:
    void Walk(Transform& node, const UiFrame& parent, const Rect& clip, float canvasScale, const Canvas& canvas,
        const UiTurn& turn);

    std::vector<Canvas*> canvases_;
    std::vector<Element> elements_;
    Rect screen_;
};

} // namespace tk
