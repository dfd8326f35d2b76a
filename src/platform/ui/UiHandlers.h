#pragma once
// What a widget can hear from the pointer router. A widget component derives
// from the interfaces it needs; the router finds the nearest one on the hit
// graphic's object or its ancestors (a button's caption is the button).

#include "platform/input/EditEvent.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Rect.h"

namespace tk {

struct PointerEvent {
    Vec2 position;      // target pixels, origin lower left
    Vec2 pressPosition; // where the press began
    Vec2 delta;         // since the last event, target pixels
    float canvasScale = 1; // target pixels per reference pixel of the hit canvas
    Rect hitRect;       // the rect of the graphic that was hit (target pixels)
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter() { }
    virtual void OnPointerExit() { }
    virtual void OnPointerDown(const PointerEvent&) { }
    // The press ended, wherever the pointer is (or a drag took it over).
    virtual void OnPointerUp(const PointerEvent&) { }
    // Released over the same handler that was pressed.
    virtual void OnPointerClick(const PointerEvent&) { }
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) { }
    virtual void OnDrag(const PointerEvent&) { }
    virtual void OnEndDrag(const PointerEvent&) { }
    // Mouse wheel notches over it; y > 0 is away from the player.
    virtual void OnScroll(Vec2) { }
};

// A widget that can hold the keyboard focus (a button, a text field).
class FocusHandler {
public:
    virtual ~FocusHandler() = default;
    virtual void OnFocus() { }
    virtual void OnBlur() { }
    virtual void OnEdit(const EditEvent&) { }
};

} // namespace tk
