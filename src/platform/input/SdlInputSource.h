#pragma once
// Turns SDL's events into input: the left mouse button or the first finger
// down is the pointer, Space is Space, Escape and the phone's back button are
// Back. The mouse events SDL makes up from touches are ignored, so a touch
// counts once. Text, the input method's composition, the editing keys and
// the wheel go to text fields and scroll views. The window pump hands every
// event to Handle.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/ForwardedKeys.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Rect.h"

union SDL_Event;

namespace tk {

class InputSystem;

class SdlInputSource {
public:
    explicit SdlInputSource(InputSystem& system);
    ~SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Handle(const SDL_Event& event);
    // SDL's queue is empty: the input method has answered every key press.
    void EventsHandled();
    // The window size (in SDL's window units and in pixels) to use when an
    // event's window cannot be looked up.
    void SetWindowSize(Vec2 units, Vec2 pixels);
    // Where the game's picture sits in the window, in pixels from the bottom
    // left; positions are then measured from its corner. A zero size means
    // the picture fills the window.
    void SetPicture(Vec2 origin, Vec2 size);

private:
    struct State {
        InputSystem* system = nullptr;
        bool fingerDown = false;
        int64_t finger = 0;
        Vec2 units { 0, 0 };
        Vec2 pixels { 0, 0 };
        Vec2 pictureOrigin { 0, 0 };
        Vec2 pictureSize { 0, 0 };
        ForwardedKeys forwarded;
        bool afterKeyDown = false; // the last event was a key-down
        std::vector<std::string> heldText;
    };
    void TextInputChanged(bool active, const Rect& area);
    // A key going down or up, from SDL or handed back by the input method.
    void Key(int32_t sym, uint16_t mod, bool down);
    // Window units (origin top left) to pixels (origin bottom left).
    Vec2 ToPixels(uint32_t windowId, Vec2 point, bool normalised) const;
    State state_;
};

} // namespace tk
