#pragma once
// Input played by a script (tests, the autoplay player) instead of a person.
// Each call takes effect at the next frame's input step, exactly as the same
// event from the window would.

#include <string>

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
    void Scroll(Vec2 notches);
    // Text committed by the keyboard or the input method.
    void Type(const std::string& text);
    // The input method's composition in progress (empty ends it).
    void Compose(const std::string& text, int cursor = -1);
    void PressEditKey(EditKey key, bool shift = false);

private:
    InputSystem* system_;
    Vec2 position_ { 0, 0 };
};

} // namespace tk
