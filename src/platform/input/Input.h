#pragma once
// The player's input as this frame sees it: the primary pointer (left mouse
// button or first touch) and the keys the game uses. Read anywhere; the
// InputSystem latches it at the start of every frame, so every component
// sees the same edges during one frame.

#include <array>
#include <cstddef>

#include "platform/math/MathTypes.h"

namespace tk {

// Back is Escape on a keyboard and the back button on a phone.
enum class KeyCode { Space, Back };

class Input {
public:
    static constexpr size_t KEY_COUNT = 2;

    // Pressed this frame; held (including a press and release within the
    // frame); released this frame.
    static bool GetPointerDown() { return frame_.pointerDown; }
    static bool GetPointer() { return frame_.pointerHeld; }
    static bool GetPointerUp() { return frame_.pointerUp; }
    // Window pixels, origin at the bottom left, y up.
    static Vec2 PointerPosition() { return frame_.position; }

    static bool GetKey(KeyCode key) { return frame_.keyHeld[Index(key)]; }
    static bool GetKeyDown(KeyCode key) { return frame_.keyDown[Index(key)]; }

private:
    friend class InputSystem;
    struct Frame {
        bool pointerDown = false;
        bool pointerHeld = false;
        bool pointerUp = false;
        Vec2 position { 0, 0 };
        std::array<bool, KEY_COUNT> keyHeld {};
        std::array<bool, KEY_COUNT> keyDown {};
    };
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    static Frame frame_;
};

} // namespace tk
