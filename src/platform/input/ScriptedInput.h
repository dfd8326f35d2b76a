#pragma once
// Input played by a script (tests, the autoplay player) instead of a person.
// Each call takes effect at the next frame's input step, exactly as the same
// event from the window would.

#include "platform/input/Input.h"

namespace tk {

class InputSystem;

class ScriptedInput {
public:
    ScriptedInput();
    explicit ScriptedInput(InputSystem& system);

    void PressPointer(Vec2 position);
    void MovePointer(Vec2 position);
    void ReleasePointer();
    void SetKey(KeyCode key, bool down);

private:
    InputSystem* system_;
    Vec2 position_ { 0, 0 };
};

} // namespace tk
