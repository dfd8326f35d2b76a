/*
 * Turns the enabled canvases into a flat list of placed graphics and answers pointer hits from it.
 * Build sorts the canvases and starts Walk at each canvas's children; Walk passes the parent's
 * frame, clip and turn down and appends to elements_. HitTest reads that list, so it answers for
 * the latest Build, and the element it returns points into the list and lasts only until the next
 * one.
 */
#include "platform/ui/CanvasLayout.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/StableOrder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/VerticalLayout.h"

namespace tk {

// Solves p = origin + a * x + b * y for (a, b) by Cramer's rule. A zero determinant has no
// inverse, so the point comes back unchanged.
Vec2 UiTurn::Undo(Vec2 p) const
{
    Vec2 d = p - origin;
    float det = x.x * y.y - y.x * x.y;
    if (det == 0)
        return p;
    return { (d.x * y.y - y.x * d.y) / det, (x.x * d.y - d.x * x.y) / det };
}

UiTurn UiTurn::Then(float degrees, Vec2 pivot) const
{
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    // The turn about the pivot, R(p - P) + P, then this one.
    Vec2 rx { c, s }, ry { -s, c };
    // R(p) - R(P) + P splits into a linear part and this constant. For 90 degrees about (10, 0) it
    // is (10, -10), so (12, 0) lands on (10, 2).
    Vec2 ro = pivot - rx * pivot.x - ry * pivot.y;
    UiTurn out;
    out.x = x * rx.x + y * rx.y;
    out.y = x * ry.x + y * ry.y;
    out.origin = Apply(ro);
    out.turned = true;
    return out;
}

void CanvasLayout::Build(int width, int height)
{
    elements_.clear();
    screen_ = { 0, 0, static_cast<float>(width), static_cast<float>(height) };
    // The list is already cleared, so an empty target leaves nothing to draw or hit.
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
            Walk(*child, area, screen_, scale, *canvas, UiTurn {});
    }
}

void CanvasLayout::Walk(Transform& node, const UiFrame& parent, const Rect& clip, float canvasScale, const Canvas& canvas,
    const UiTurn& parentTurn)
{
    SceneObject& object = node.sceneObject();
    if (!object.activeInHierarchy())
        return;
    // A layout sizes this element from its children before it is placed.
    auto* layout = object.GetComponent<VerticalLayout>();
    if (layout && layout->isActiveAndEnabled())
        layout->Arrange();
    UiFrame frame = RectTransform::Layout(object, parent);
    auto* placement = object.GetComponent<RectTransform>();
    if (placement)
        placement->laidOut = frame.local;
    Rect rect = frame.Drawn().Scaled(canvasScale);
    UiTurn turn = parentTurn;
    // An unrotated element keeps its parent's turn. The pivot is a fraction of the unturned rect:
    // min (100, 50), size (200, 40) and pivot 0.5 give (200, 70).
    if (node.localRotation() != Quat(1, 0, 0, 0)) {
        float degrees = node.localEulerAngles().z;
        Vec2 pivot = placement ? placement->pivot : Vec2(0.5f);
        turn = parentTurn.Then(degrees, rect.min() + rect.size() * pivot);
    }
    // The smaller factor wins under uneven scaling: canvas scale 1.5 with factors (2, 0.5) gives
    // 0.75.
    float scale = canvasScale * std::min(frame.factor.x, frame.factor.y);
    for (auto& component : object.components())
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->isActiveAndEnabled())
            elements_.push_back({ graphic, { rect, screen_, clip, scale }, clip, &canvas, turn });
    // The mask narrows the clip for descendants only; this object's own graphics were listed with
    // the outer clip.
    Rect inner = clip;
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        inner = clip.Intersect(rect);
    for (Transform* child : node.children())
        Walk(*child, frame, inner, canvasScale, canvas, turn);
}

const CanvasLayout::Element* CanvasLayout::HitTest(Vec2 point) const
{
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        // Rects are stored unturned, so the point is turned back instead of the rect being turned.
        Vec2 p = it->turn.turned ? it->turn.Undo(point) : point;
        if (it->graphic->raycastTarget && it->clip.Contains(p) && it->graphic->HitArea(it->at).Contains(p))
            return &*it;
    }
    return nullptr;
}

} // namespace tk
