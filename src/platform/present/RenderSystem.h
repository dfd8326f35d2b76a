#pragma once
// Draws each frame (frame step 8) and so fixes its order: the 3D cameras by
// depth (render/), then the UI canvases (ui/), then the toast overlay. It
// sits above both drawing folders so that neither needs the other; what they
// share (programs, render targets) lives below them in gpu/.
//
// "The screen" is an off-screen target of the window's drawable size (or the
// --offscreen size); the windowed loop shows it, and screenshots read it.
// Needs a current OpenGL 3.3 core context for its whole life.

#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/gpu/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/ToastOverlay.h"
#include "platform/ui/UiRenderer.h"

namespace tk {

class RenderSystem : public EngineSystem {
public:
    // `samples` per pixel of the screen: 4 smooths the edges at some cost on
    // a software rasteriser.
    RenderSystem(const FontFiles& fonts, int width, int height, int samples = 1);
    ~RenderSystem() override;

    void Draw() override;

    void SetScreenSize(int width, int height);
    RenderTexture& screen() { return screen_; }
    // Writes the last drawn screen as PNG; empty on success, else the reason.
    std::string SaveScreenshot(const std::string& path);

    Renderer& renderer() { return renderer_; }
    UiRenderer& ui() { return ui_; }
    ToastOverlay& toasts() { return toasts_; }

    // The system drawing now, or null (headless runs).
    static RenderSystem* Current();

private:
    RenderTexture screen_;
    Renderer renderer_;
    UiRenderer ui_;
    ToastOverlay toasts_;
    double lastRealTime_ = -1;
};

// The size of the screen the game draws to, in pixels (0 without one).
struct Screen {
    static int width();
    static int height();
};

} // namespace tk
