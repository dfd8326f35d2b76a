#pragma once
// Makes its object a modal window: a dimmed veil over the whole screen,
// drawn just before the window's own contents, that catches every press
// behind the window (on its canvas and on every canvas behind it). Opening
// it takes the keyboard from the widget that had it, so Enter cannot click
// a button behind the window.

#include "platform/ui/Graphic.h"

namespace tk {

class ModalBackdrop : public Graphic {
public:
    ModalBackdrop() { color = { 0.03f, 0.04f, 0.08f, 0.5f }; }
    // Shows and hides the window (its object), for buttons to call.
    void Open();
    void Close();
    void OnEnable() override;
    void Emit(UiPainter& painter, const UiPlacement& at) const override;
    Rect HitArea(const UiPlacement& at) const override { return at.screen; }
};

} // namespace tk
