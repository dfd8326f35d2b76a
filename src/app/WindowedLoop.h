#pragma once
// The windowed frame loop over SDL2: a portrait window (540 x 960 to start),
// resizable and HiDPI-aware, that keeps the game's 9:16 picture with bars at
// the sides or top; F11 or Alt+Enter toggles fullscreen; closing it quits.
// Frames are paced to Time::targetFrameRate() by sleeping, game time stops
// while the window has no focus.

#include <functional>

#include "app/FrameLoop.h"
#include "app/LaunchOptions.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RectTransform.h"

union SDL_Event;

namespace tk {
class Engine;
}

namespace tk::app {

// Sees every SDL event the window receives (the input layer reads them).
using SdlEventHook = std::function<void(const SDL_Event&)>;

// The largest 9:16 picture centred in a drawable of the given size, in whole
// pixels; the rest are bars.
Rect Letterbox(int width, int height);

// Exit status: 0, or 1 when no window can be opened.
int RunWindowedLoop(Engine& engine, const LaunchOptions& options, const FontFiles& fonts, SdlEventHook onEvent,
    const FrameDone& afterFrame);

} // namespace tk::app
