#pragma once
// A button: its target graphic (the Graphic on its own object unless set)
// takes the normal, hovered, pressed or disabled tint (or, disabled, gives
// way to a second image), and a release over
// the button it was pressed on runs `onClick`. A button that is not
// interactable catches the pointer (nothing behind it reacts) but never
// clicks. With the keyboard focus, Enter clicks it.

#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiHandlers.h"

namespace tk {

enum class ButtonLook { Normal, Hovered, Pressed, Disabled };

class Button : public Component, public PointerHandler, public FocusHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor { 1, 1, 1, 1 };
    Color hoveredColor { 1.1f, 1.1f, 1.1f, 1 }; // above 1 brightens
    Color pressedColor { 0.74f, 0.74f, 0.74f, 1 };
    Color disabledColor { 0.66f, 0.66f, 0.66f, 0.55f };
    // A second image for the disabled look (a grey face): shown instead of
    // the target graphic while the button is disabled.
    Ref<Graphic> disabledGraphic;
    // Shows a look without the pointer (a picture of every state).
    bool forceLook = false;
    ButtonLook forcedLook = ButtonLook::Normal;
    UiEvent<> onClick;

    ButtonLook look() const;
    // Runs onClick as a click would (when interactable).
    void Click();

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    void OnPointerEnter() override { hovered_ = true; }
    void OnPointerExit() override { hovered_ = false; }
    void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnPointerClick(const PointerEvent&) override { Click(); }
    void OnEdit(const EditEvent& e) override;

private:
    void ApplyLook();
    bool hovered_ = false, pressed_ = false;
};

} // namespace tk

namespace tk::scene {
template<>
struct EnumNames<ButtonLook> {
    static constexpr std::pair<const char*, int> values[] = {
        { "Normal", 0 }, { "Hovered", 1 }, { "Pressed", 2 }, { "Disabled", 3 },
    };
};
} // namespace tk::scene
