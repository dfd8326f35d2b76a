#pragma once
// InputSystem: gathers what the input sources report between frames and, at
// the start of each frame, latches it into Input. A press and a release that
// both arrive within one frame still make a press, a held frame and a release.
// There is one at a time.

#include <array>

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"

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

private:
    struct Pending {
        bool pointerHeld = false;
        bool pointerPressed = false;  // since the last frame
        bool pointerReleased = false; // since the last frame
        Vec2 position { 0, 0 };
        std::array<bool, Input::KEY_COUNT> keyHeld {};
        std::array<bool, Input::KEY_COUNT> keyPressed {}; // since the last frame
    };
    Pending pending_;
};

} // namespace tk
