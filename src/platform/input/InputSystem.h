#pragma once
// InputSystem: gathers what the input sources report between frames and, at
// the start of each frame, latches it into Input. A press and a release that
// both arrive within one frame still make a press, a held frame and a release.
// There is one at a time.

#include <array>
#include <functional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/math/Rect.h"

namespace tk {

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Current();
    static bool HasCurrent();

    void ReadInput() override;

    // What the sources report. A press while already pressed, and a key
    // going down while already down (auto-repeat), change nothing.
    void PointerPressed(Vec2 position);
    void PointerMoved(Vec2 position);
    void PointerReleased(Vec2 position);
    void KeyChanged(KeyCode key, bool down);
    // Lets go of everything (the window lost focus).
    void ReleaseAll();
    void Scrolled(Vec2 notches);
    void Edited(EditEvent event);

    // The user interface says whether the pointer is its own this frame
    // (after ReadInput, before the game reads input).
    void SetPointerOverUi(bool overUi) { Input::frame_.pointerOverUi = overUi; }

    // A text field took or left the keyboard. While one has it, Space reads
    // as up: what is typed there is text, not game input. `area` (screen pixels, origin
    // bottom left) is where the input method should show its candidates.
    // The window's input source listens, to switch the system's text input.
    using TextInputListener = std::function<void(bool active, const Rect& area)>;
    void SetTextInputListener(TextInputListener listener) { textInputListener_ = std::move(listener); }
    void StartTextInput(const Rect& area);
    void StopTextInput();
    bool textInputActive() const { return textInputActive_; }

private:
    struct Pending {
        bool pointerHeld = false;
        bool pointerPressed = false;  // since the last frame
        bool pointerReleased = false; // since the last frame
        Vec2 position { 0, 0 };
        std::array<bool, Input::KEY_COUNT> keyHeld {};
        std::array<bool, Input::KEY_COUNT> keyPressed {}; // since the last frame
        Vec2 scroll { 0, 0 };
        std::vector<EditEvent> edits;
    };
    Pending pending_;
    TextInputListener textInputListener_;
    bool textInputActive_ = false;
};

} // namespace tk
