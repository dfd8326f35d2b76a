/*
 * Stacks child elements below one another by writing their RectTransforms. Arrange walks the
 * active children with a running y, then may size its own element through ContentHeight, which
 * applies the same filter so that both agree on what is in the stack.
 */
#include "platform/ui/VerticalLayout.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace tk {

TK_COMPONENT(VerticalLayout)
{
    type.Field("spacing", &VerticalLayout::spacing).Range(-10000, 10000);
    type.Field("paddingTop", &VerticalLayout::paddingTop).Range(0, 10000);
    type.Field("paddingBottom", &VerticalLayout::paddingBottom).Range(0, 10000);
    type.Field("paddingLeft", &VerticalLayout::paddingLeft).Range(0, 10000);
    type.Field("paddingRight", &VerticalLayout::paddingRight).Range(0, 10000);
    type.Field("fitHeight", &VerticalLayout::fitHeight);
}

float VerticalLayout::ContentHeight() const
{
    float height = paddingTop + paddingBottom;
    int count = 0;
    for (Transform* child : transform().children())
        if (auto* placement = child->sceneObject().GetComponent<RectTransform>();
            placement && child->sceneObject().activeSelf()) {
            height += placement->sizeDelta.y;
            ++count;
        }
    // Spacing counts only between children: three of height 40, spacing 5 and padding 10 + 10 need
    // 150.
    return height + spacing * static_cast<float>(count > 0 ? count - 1 : 0);
}

void VerticalLayout::Arrange()
{
    // y grows upwards from the top anchor, so moving down the stack is negative.
    float y = -paddingTop;
    for (Transform* child : transform().children()) {
        auto* placement = child->sceneObject().GetComponent<RectTransform>();
        if (!placement || !child->sceneObject().activeSelf())
            continue;
        placement->anchorMin = { 0, 1 };
        placement->anchorMax = { 1, 1 };
        placement->pivot = { 0.5f, 1 };
        // With the anchors stretched across the parent, this is a width difference. Paddings of 10
        // left and 30 right give -40 here and a centre shift of -10 below.
        placement->sizeDelta.x = -(paddingLeft + paddingRight);
        placement->anchoredPosition = { (paddingLeft - paddingRight) / 2, y };
        y -= placement->sizeDelta.y + spacing;
    }
    if (auto* own = GetComponent<RectTransform>(); own && fitHeight)
        own->sizeDelta.y = ContentHeight();
}

} // namespace tk
