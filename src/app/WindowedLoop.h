#pragma once
// The windowed frame loop in the engine's Window: a portrait window (540 x 960 to start),
// resizable and HiDPI-aware, that keeps the game's 9:16 picture with bars at
// the sides or top; F11 or Alt+Enter toggles fullscreen; closing it quits.
// Frames are paced to Time::targetFrameRate() by sleeping, game time stops
// while the window has no focus.

#include "app/FrameLoop.h"
#include "app/LaunchOptions.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RectTransform.h"

namespace tk {
class Engine;
class SdlInputSource;
}

namespace tk::app {

// The largest 9:16 picture centred in a drawable of the given size, in whole
// pixels; the rest are bars.
Rect Letterbox(int width, int height);

// Exit status: 0, or 1 when no window can be opened. `input` sees every SDL
// event and learns where the picture sits, so pointer positions are the
// picture's.
int RunWindowedLoop(Engine& engine, const LaunchOptions& options, const FontFiles& fonts, SdlInputSource& input,
    const FrameDone& afterFrame);

} // namespace tk::app
