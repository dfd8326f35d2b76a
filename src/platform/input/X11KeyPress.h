#pragma once
// A key press read from the X11 event SDL passes on as a window-system
// message (SDL_SYSWMEVENT, when enabled), before the input method has had it.

#include "platform/input/ForwardedKeys.h"

union SDL_Event;

namespace tk {

// False when `event` is not an X11 key press (or SDL was built without X11).
// The key code is SDL's for the editing keys and printable ASCII, else 0;
// the text is what the key types without the input method.
bool ReadX11KeyPress(const SDL_Event& event, ForwardedKeys::Press& out);

} // namespace tk
