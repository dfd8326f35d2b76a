#include "platform/ui/CanvasLayout.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/StableOrder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/VerticalLayout.h"

namespace tk {

void CanvasLayout::Build(int width, int height)
{
    elements_.clear();
    screen_ = { 0, 0, static_cast<float>(width), static_cast<float>(height) };
    if (width <= 0 || height <= 0)
        return;
    canvases_.assign(Canvas::enabledCanvases().begin(), Canvas::enabledCanvases().end());
    StableOrder(canvases_, [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled())
            continue;
        float scale = canvas->ScaleFactor(width, height);
        UiFrame area { canvas->CanvasRect(width, height) };
        // The canvas object itself covers the screen; its own RectTransform,
        // if any, is ignored.
        for (Transform* child : canvas->transform().children())
            Walk(*child, area, screen_, scale, *canvas);
    }
}

void CanvasLayout::Walk(Transform& node, const UiFrame& parent, const Rect& clip, float canvasScale, const Canvas& canvas)
{
    SceneObject& object = node.sceneObject();
    if (!object.activeInHierarchy())
        return;
    // A layout sizes this element from its children before it is placed.
    auto* layout = object.GetComponent<VerticalLayout>();
    if (layout && layout->isActiveAndEnabled())
        layout->Arrange();
    UiFrame frame = RectTransform::Layout(object, parent);
    if (auto* placement = object.GetComponent<RectTransform>())
        placement->laidOut = frame.local;
    Rect rect = frame.Drawn().Scaled(canvasScale);
    float scale = canvasScale * std::min(frame.factor.x, frame.factor.y);
    for (auto& component : object.components())
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->isActiveAndEnabled())
            elements_.push_back({ graphic, { rect, screen_, clip, scale }, clip, &canvas });
    Rect inner = clip;
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        inner = clip.Intersect(rect);
    for (Transform* child : node.children())
        Walk(*child, frame, inner, canvasScale, canvas);
}

const CanvasLayout::Element* CanvasLayout::HitTest(Vec2 point) const
{
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->graphic->raycastTarget && it->clip.Contains(point) && it->graphic->HitArea(it->at).Contains(point))
            return &*it;
    return nullptr;
}

} // namespace tk
