#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/SmoothDamp.h"

namespace tk {

TK_COMPONENT(ScrollView)
{
    type.Field("content", &ScrollView::content);
    type.Field("inertia", &ScrollView::inertia);
    type.Field("decelerationRate", &ScrollView::decelerationRate).Range(0, 1);
    type.Field("elasticity", &ScrollView::elasticity).Range(0, 10);
    type.Field("scrollSensitivity", &ScrollView::scrollSensitivity).Range(-1000, 1000);
    type.Field("onValueChanged", &ScrollView::onValueChanged);
}

namespace {
// How far a pull of `over` past an end shows: less and less the further it
// goes, never more than the viewport.
float Rubber(float over, float view)
{
    if (view <= 0)
        return 0;
    return (1 - 1 / (std::abs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
}
constexpr float STOP_SPEED = 1;      // reference pixels per second
constexpr float SETTLE_DISTANCE = 0.01f; // reference pixels
} // namespace

void ScrollView::OnCreate()
{
    // The content starts where the file put it.
    if (content)
        offset_ = previousOffset_ = content->anchoredPosition.y;
}

float ScrollView::ViewHeight() const
{
    auto* own = GetComponent<RectTransform>();
    return own ? own->laidOut.height : 0;
}

float ScrollView::Range() const
{
    return content ? std::max(0.0f, content->laidOut.height - ViewHeight()) : 0;
}

Vec2 ScrollView::normalizedPosition() const
{
    float range = Range();
    if (range <= 0)
        return { 0, offset_ < 0 ? 1.0f : 0.0f };
    return { 0, 1 - offset_ / range };
}

void ScrollView::SetNormalizedPosition(float y)
{
    offset_ = (1 - y) * Range();
    velocity_ = 0;
    Place();
}

void ScrollView::Place()
{
    if (content)
        content->anchoredPosition.y = offset_;
}

void ScrollView::OnBeginDrag(const PointerEvent&)
{
    dragging_ = true;
    dragStartOffset_ = offset_;
    velocity_ = 0;
}

void ScrollView::OnDrag(const PointerEvent& e)
{
    // The content follows the pointer: up moves it up, showing what is below.
    float raw = dragStartOffset_ + (e.position.y - e.pressPosition.y) / e.canvasScale;
    float inside = std::clamp(raw, 0.0f, Range());
    offset_ = inside + Rubber(raw - inside, ViewHeight());
    Place();
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::OnScroll(Vec2 notches)
{
    offset_ = std::clamp(offset_ - notches.y * scrollSensitivity, 0.0f, Range());
    velocity_ = 0;
    Place();
}

void ScrollView::OnFrame()
{
    float dt = Time::deltaTime();
    if (dt > 0) {
        if (dragging_) {
            // The glide starts at the speed of the last moments of the drag.
            float speed = (offset_ - previousOffset_) / dt;
            velocity_ += (speed - velocity_) * std::min(1.0f, dt * 10);
        } else {
            float range = Range();
            float inside = std::clamp(offset_, 0.0f, range);
            if (offset_ != inside) {
                Vec3 v { velocity_, 0, 0 };
                offset_ = math::SmoothDamp(Vec3(offset_, 0, 0), Vec3(inside, 0, 0), v, elasticity, dt).x;
                velocity_ = v.x;
                if (std::abs(offset_ - inside) < SETTLE_DISTANCE) {
                    offset_ = inside;
                    velocity_ = 0;
                }
            } else if (inertia && velocity_ != 0) {
                velocity_ *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_) < STOP_SPEED)
                    velocity_ = 0;
                offset_ += velocity_ * dt;
            } else {
                velocity_ = 0;
            }
        }
    }
    previousOffset_ = offset_;
    Place();
    // A change of position, of the content's size or of the viewport's.
    Vec3 now { offset_, content ? content->laidOut.height : 0, ViewHeight() };
    if (now != lastReported_) {
        lastReported_ = now;
        onValueChanged.Invoke(normalizedPosition());
    }
}

} // namespace tk
