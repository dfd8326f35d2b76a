#pragma once
// The frame loops that draw. Both build the renderer over a GL context, run
// the engine, and write --screenshot from the last frame.
//
// Offscreen: EGL without any display, fixed frame time (like headless), at
// 540 x 960. Windowed: see WindowedLoop.h.

#include "app/FrameLoop.h"
#include "app/LaunchOptions.h"
#include "platform/ui/GlyphAtlas.h"

namespace tk {
class Engine;
class RenderSystem;
}

namespace tk::app {

inline constexpr int DEFAULT_SCREEN_WIDTH = 540;
inline constexpr int DEFAULT_SCREEN_HEIGHT = 960;
// Samples per pixel of the game's screen when drawing speed allows.
inline constexpr int SCREEN_SAMPLES = 4;

// Writes --screenshot from the last frame, if asked; 1 (and why on stderr)
// when it cannot be written, else 0.
int SaveScreenshotIfAsked(RenderSystem& render, const LaunchOptions& options);

// Exit status: 0, or 1 when there is no GL or the screenshot cannot be written.
int RunOffscreenLoop(Engine& engine, const LaunchOptions& options, const FontFiles& fonts, const FrameDone& afterFrame);

} // namespace tk::app
