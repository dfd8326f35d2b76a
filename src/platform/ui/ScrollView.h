#pragma once
// A vertical scroll view: its own rect is the viewport (give the object a
// RectMask to clip), `content` is the child that moves (anchored to the top,
// usually stacked by a VerticalLayout). Dragging moves the content with the
// pointer, pulled past either end it stretches elastically and springs
// back; let go, it glides on and slows down (inertia); the wheel scrolls it.
//
// The normalised position is (x, y) with y = 1 at the top, 0 at the bottom
// end and below 0 while pulled past it (above 1 past the top); a content
// shorter than the viewport reads 0 unless pulled down. onValueChanged
// receives it at every change (of the position, or of the content's or the
// viewport's size: rows added), in the frame step.

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiHandlers.h"

namespace tk {

class ScrollView : public Component, public DragHandler {
public:
    Ref<RectTransform> content;
    bool inertia = true;
    // Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;
    // Seconds the spring takes back from past an end.
    float elasticity = 0.1f;
    // Reference pixels per wheel notch.
    float scrollSensitivity = 90;
    UiEvent<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    // Jumps to a normalised y (1 top, 0 bottom) and stops any glide.
    void SetNormalizedPosition(float y);
    // How far the content is scrolled down from the top, reference pixels.
    float offset() const { return offset_; }
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }

    void OnCreate() override;
    void OnFrame() override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(Vec2 notches) override;

private:
    float ViewHeight() const;
    float Range() const;
    void Place();

    float offset_ = 0;
    float velocity_ = 0;
    float previousOffset_ = 0;
    bool dragging_ = false;
    float dragStartOffset_ = 0;
    Vec3 lastReported_ { -1e9f, -1e9f, -1e9f };
};

} // namespace tk
