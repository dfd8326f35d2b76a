/*
 * Turns pointer, focus and interactable state into one look and shows it on the button's graphics.
 * The pointer handlers just set flags; look() derives the look from them, and ApplyLook writes it
 * on creation, in each OnFrame and on disable, so a changed field shows without a setter.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"

namespace tk {

TK_COMPONENT(Button)
{
    type.Field("interactable", &Button::interactable);
    type.Field("targetGraphic", &Button::targetGraphic);
    type.Field("normalColor", &Button::normalColor);
    type.Field("hoveredColor", &Button::hoveredColor);
    type.Field("pressedColor", &Button::pressedColor);
    type.Field("disabledColor", &Button::disabledColor);
    type.Field("disabledGraphic", &Button::disabledGraphic);
    type.Field("forceLook", &Button::forceLook);
    type.Field("forcedLook", &Button::forcedLook);
    type.Field("onClick", &Button::onClick);
    type.Operation("Click", &Button::Click);
}

void Button::OnCreate()
{
    if (!targetGraphic)
        targetGraphic = sceneObject().GetComponent<Graphic>();
    ApplyLook();
}

// A forced look beats the disabled one, which beats the pointer. A press dragged off the button
// looks normal, and pressed again if the pointer returns before release.
ButtonLook Button::look() const
{
    if (forceLook)
        return forcedLook;
    if (!interactable)
        return ButtonLook::Disabled;
    if (pressed_)
        return hovered_ ? ButtonLook::Pressed : ButtonLook::Normal;
    return hovered_ ? ButtonLook::Hovered : ButtonLook::Normal;
}

void Button::Click()
{
    if (interactable && isActiveAndEnabled())
        onClick.Invoke();
}

void Button::OnEdit(const EditEvent& e)
{
    if (e.kind == EditEvent::Kind::Key && e.key == EditKey::Enter)
        Click();
}

void Button::OnFrame() { ApplyLook(); }

void Button::OnDisable()
{
    // Cleared so that a button disabled in mid-press does not come back looking pressed.
    hovered_ = pressed_ = false;
    ApplyLook();
}

void Button::ApplyLook()
{
    ButtonLook now = look();
    // The two graphics swap by being enabled; without a disabledGraphic, the target's enabled flag
    // is left alone.
    if (disabledGraphic) {
        disabledGraphic->SetEnabled(now == ButtonLook::Disabled);
        if (targetGraphic)
            targetGraphic->SetEnabled(now != ButtonLook::Disabled);
    }
    if (!targetGraphic)
        return;
    switch (now) {
    case ButtonLook::Normal: targetGraphic->tint = normalColor; break;
    case ButtonLook::Hovered: targetGraphic->tint = hoveredColor; break;
    case ButtonLook::Pressed: targetGraphic->tint = pressedColor; break;
    case ButtonLook::Disabled: targetGraphic->tint = disabledColor; break;
    }
}

} // namespace tk
