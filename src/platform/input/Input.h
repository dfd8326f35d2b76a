#pragma once
// The player's input as this frame sees it: the primary pointer (left mouse
// button or first touch) and the keys the game uses. Read anywhere; the
// InputSystem latches it at the start of every frame, so every component
// sees the same edges during one frame.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/input/EditEvent.h"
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

    // Mouse wheel turned this frame, in notches; y > 0 is away from the player.
    static Vec2 ScrollDelta() { return frame_.scroll; }
    // Text, composition and editing keys that arrived for this frame.
    static const std::vector<EditEvent>& EditEvents() { return frame_.edits; }

    // Whether the pointer belongs to the user interface this frame: it is
    // over a widget that catches it, or it was pressed on one and is still
    // held. Game input that reads the pointer ignores it then.
    static bool IsPointerOverUi() { return frame_.pointerOverUi; }

private:
    friend class InputSystem;
    struct Frame {
        bool pointerDown = false;
        bool pointerHeld = false;
        bool pointerUp = false;
        Vec2 position { 0, 0 };
        std::array<bool, KEY_COUNT> keyHeld {};
        std::array<bool, KEY_COUNT> keyDown {};
        Vec2 scroll { 0, 0 };
        std::vector<EditEvent> edits;
        bool pointerOverUi = false;
    };
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    static Frame frame_;
};

} // namespace tk
