#include "platform/ui/RectTransform.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(RectTransform)
{
    type.Field("anchorMin", &RectTransform::anchorMin);
    type.Field("anchorMax", &RectTransform::anchorMax);
    type.Field("pivot", &RectTransform::pivot);
    type.Field("sizeDelta", &RectTransform::sizeDelta);
    type.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

Rect RectTransform::Place(const Rect& parent) const
{
    Vec2 anchorLow = parent.min() + anchorMin * parent.size();
    Vec2 anchorHigh = parent.min() + anchorMax * parent.size();
    Vec2 size = anchorHigh - anchorLow + sizeDelta;
    Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    Vec2 low = pivotAt - size * pivot;
    return { low.x, low.y, size.x, size.y };
}

} // namespace tk
