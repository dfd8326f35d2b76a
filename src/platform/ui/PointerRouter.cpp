/*
 * Turns pointer, scroll and edit input into calls on widget handlers. ReadInput rebuilds the
 * layout, finds the graphic under the pointer, then handles hover, press, drag, release, scroll
 * and edits in that order, with hover_, press_, drag_ and focus_ carrying state between calls.
 * SetScreenSize must supply the target size first. At the end it tells the input system whether
 * the UI owns the pointer.
 */
#include "platform/ui/PointerRouter.h"

#include "platform/core/Assert.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"

namespace tk {

namespace {
PointerRouter* g_currentRouter = nullptr;

// Gives null for an empty reference, a disabled component or one without the interface H, so
// callers need one test before notifying.
template<typename H>
H* As(const Ref<Component>& c)
{
    return c && c->isActiveAndEnabled() ? dynamic_cast<H*>(c.get()) : nullptr;
}
} // namespace

PointerRouter::PointerRouter()
{
    TK_ASSERT(!g_currentRouter, "only one PointerRouter at a time");
    g_currentRouter = this;
}

PointerRouter::~PointerRouter() { g_currentRouter = nullptr; }

PointerRouter* PointerRouter::Current() { return g_currentRouter; }

void PointerRouter::SetScreenSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

template<typename H>
Component* PointerRouter::Find(Graphic* hit)
{
    if (!hit)
        return nullptr;
    // Climbs from the graphic to its ancestors and takes the first enabled handler, so a press on
    // a label inside a button reaches the button.
    for (Transform* t = &hit->transform(); t; t = t->parent())
        for (auto& component : t->sceneObject().components())
            if (dynamic_cast<H*>(component.get()) && component->isActiveAndEnabled())
                return component.get();
    return nullptr;
}

// The delta is measured from lastPosition_, so events must be made before ReadInput updates it.
PointerEvent PointerRouter::MakeEvent(Vec2 position, const CanvasLayout::Element* hit)
{
    PointerEvent e;
    e.position = position;
    e.pressPosition = pressPosition_;
    e.delta = position - lastPosition_;
    e.canvasScale = pressScale_;
    if (hit)
        e.hitRect = hit->at.rect;
    return e;
}

void PointerRouter::Focus(Component* widget)
{
    // Refocusing the same widget sends neither OnBlur nor OnFocus.
    if (widget == focus_.get())
        return;
    if (auto* old = As<FocusHandler>(focus_))
        old->OnBlur();
    focus_ = widget;
    if (auto* now = As<FocusHandler>(focus_))
        now->OnFocus();
}

void PointerRouter::ReadInput()
{
    layout_.Build(width_, height_);
    Vec2 at = Input::PointerPosition();
    const CanvasLayout::Element* hit = layout_.HitTest(at);
    Graphic* hitGraphic = hit ? hit->graphic : nullptr;

    Component* over = Find<PointerHandler>(hitGraphic);
    if (over != hover_.get()) {
        if (auto* old = As<PointerHandler>(hover_))
            old->OnPointerExit();
        hover_ = over;
        if (auto* now = As<PointerHandler>(hover_))
            now->OnPointerEnter();
    }

    if (Input::GetPointerDown()) {
        // Setting both positions makes the press event's delta zero.
        pressPosition_ = lastPosition_ = at;
        pressScale_ = hit ? hit->canvas->ScaleFactor(width_, height_) : 1;
        pressOwnedByUi_ = hit != nullptr;
        dragging_ = false;
        press_ = over;
        drag_ = Find<DragHandler>(hitGraphic);
        // Pressing where no focus handler is found clears the focus.
        Focus(Find<FocusHandler>(hitGraphic));
        if (auto* handler = As<PointerHandler>(press_))
            handler->OnPointerDown(MakeEvent(at, hit));
    }

    if (Input::GetPointer() && (press_ || drag_)) {
        // The threshold grows with the scale of the pressed canvas: at scale 2 the pointer must
        // travel twice as many target pixels.
        if (!dragging_ && glm::length(at - pressPosition_) > DRAG_THRESHOLD * pressScale_) {
            if (auto* dragger = As<DragHandler>(drag_)) {
                dragging_ = true;
                // When the drag belongs to another component, such as a list around a button, the
                // pressed one gets its OnPointerUp now and is forgotten, so the release cannot
                // click it.
                if (press_.get() != drag_.get()) {
                    if (auto* handler = As<PointerHandler>(press_))
                        handler->OnPointerUp(MakeEvent(at, hit));
                    press_ = nullptr;
                }
                dragger->OnBeginDrag(MakeEvent(at, hit));
            }
        }
        if (dragging_ && at != lastPosition_)
            if (auto* dragger = As<DragHandler>(drag_))
                dragger->OnDrag(MakeEvent(at, hit));
    }

    if (Input::GetPointerUp()) {
        PointerEvent e = MakeEvent(at, hit);
        if (auto* handler = As<PointerHandler>(press_)) {
            handler->OnPointerUp(e);
            // A click needs the release over the same component that was pressed.
            if (over == press_.get())
                handler->OnPointerClick(e);
        }
        if (dragging_)
            if (auto* dragger = As<DragHandler>(drag_))
                dragger->OnEndDrag(e);
        press_ = nullptr;
        drag_ = nullptr;
        dragging_ = false;
    }
    lastPosition_ = at;

    if (Input::ScrollDelta() != Vec2(0))
        if (Component* target = Find<DragHandler>(hitGraphic))
            dynamic_cast<DragHandler*>(target)->OnScroll(Input::ScrollDelta());

    // The focus is looked up again for each edit, since handling one may move it.
    for (const EditEvent& edit : Input::EditEvents())
        if (auto* handler = As<FocusHandler>(focus_))
            handler->OnEdit(edit);

    // A press that began on the UI stays the UI's until it is released.
    bool held = Input::GetPointer() && !Input::GetPointerUp();
    // While held and in the release frame the press's owner decides; otherwise what lies under the
    // pointer does. A press begun off the UI and dragged over a button stays off the UI.
    bool overUi = held || Input::GetPointerUp() ? pressOwnedByUi_ : hit != nullptr;
    if (InputSystem::HasCurrent())
        InputSystem::Current().SetPointerOverUi(overUi);
    if (!held)
        pressOwnedByUi_ = false;
}

} // namespace tk
