/*
 * Runs the game in a window at the pace of real time, with the picture held at 9:16 inside
 * whatever shape the window has. Each pass polls events, fits the picture to the window, runs one
 * engine frame with the time since the last, presents it and sleeps until the next is due. Input,
 * renderer and pointer router are given the same picture size, so that a click lands where the
 * player sees it.
 */
#include "app/WindowedLoop.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "app/OffscreenLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/SdlInputSource.h"
#include "platform/os/Window.h"
#include "platform/present/RenderSystem.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"

namespace tk::app {

Rect Letterbox(int width, int height)
{
    // The tighter side sets the scale: a 1920 x 1080 window gives min(213.3, 67.5), so a picture
    // of 608 x 1080 at x 656, y 0.
    float unit = std::min(width / 9.0f, height / 16.0f);
    // At least one pixel each way, even for a window of size zero.
    float w = std::max(1.0f, std::round(unit * 9)), h = std::max(1.0f, std::round(unit * 16));
    return { std::floor((width - w) / 2), std::floor((height - h) / 2), w, h };
}

namespace {

Rect Picture(const Window& window) { return Letterbox(window.drawableWidth(), window.drawableHeight()); }

} // namespace

int RunWindowedLoop(Engine& engine, const LaunchOptions& options, const FontFiles& fonts, SdlInputSource& input,
    const FrameDone& afterFrame)
{
    Window window;
    if (std::string error = window.Open("Tumblekin", DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT, 180, 320);
        !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Rect picture = Picture(window);
    input.SetPicture(picture.min(), picture.size());
    // A software rasteriser needs every cycle for the frame rate: no multisampling there.
    RenderSystem render(fonts, static_cast<int>(picture.width), static_cast<int>(picture.height),
        window.softwareRasteriser() ? 1 : SCREEN_SAMPLES);
    engine.AddSystem(render);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto nextFrame = last;
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        // Every event other than Closed and FocusLost lifts the pause.
        window.PollEvents(input, [&engine](WindowEvent event) {
            if (event == WindowEvent::Closed)
                engine.RequestQuit();
            else
                engine.SetPaused(event == WindowEvent::FocusLost);
        });
        // Checked before the frame as well as after it, so closing the window does not run one
        // more.
        if (engine.quitRequested())
            break;

        // Fitted anew each frame, since the window may have been resized.
        picture = Picture(window);
        input.SetPicture(picture.min(), picture.size());
        render.SetScreenSize(static_cast<int>(picture.width), static_cast<int>(picture.height));
        if (PointerRouter* router = PointerRouter::Current())
            router->SetScreenSize(static_cast<int>(picture.width), static_cast<int>(picture.height));
        auto now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.RunFrame(static_cast<float>(elapsed), elapsed);
        afterFrame();
        window.Present(render.screen(), static_cast<int>(picture.x), static_cast<int>(picture.y),
            static_cast<int>(picture.width), static_cast<int>(picture.height));
        if (engine.quitRequested())
            break;

        // Sleep to the next frame's time; if we fell behind, start again from now.
        auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, Time::targetFrameRate())));
        // The due time advances by whole periods, not from the moment of waking, so small
        // oversleeps do not add up.
        nextFrame += period;
        if (nextFrame < Clock::now())
            nextFrame = Clock::now();
        std::this_thread::sleep_until(nextFrame);
    }
    // The screenshot needs the renderer, which is a local, so the engine has to let go of it
    // before this function returns.
    int status = SaveScreenshotIfAsked(render, options);
    engine.RemoveSystem(render);
    return status;
}

} // namespace tk::app
