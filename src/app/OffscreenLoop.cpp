/*
 * Runs the engine with a renderer but no window, and saves the last frame for the windowed loop as
 * well. RunOffscreenLoop creates the context, registers the renderer, hands the stepping to
 * RunHeadlessLoop and takes the screenshot while both still exist.
 */
#include "app/OffscreenLoop.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/render/OffscreenContext.h"
#include "platform/present/RenderSystem.h"
#include "platform/ui/PointerRouter.h"

namespace tk::app {

int SaveScreenshotIfAsked(RenderSystem& render, const LaunchOptions& options)
{
    if (options.screenshot.empty())
        return 0;
    std::string failed = render.SaveScreenshot(options.screenshot);
    if (failed.empty())
        return 0;
    std::fprintf(stderr, "%s\n", failed.c_str());
    return 1;
}

int RunOffscreenLoop(Engine& engine, const LaunchOptions& options, const FontFiles& fonts, const FrameDone& afterFrame)
{
    std::string error;
    auto context = OffscreenContext::Create(error);
    if (!context) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The renderer lives inside this block, so it is built after the context and destroyed before
    // it.
    int status = 0;
    {
        // Pictures for people and CI: worth the smooth edges even in software.
        RenderSystem render(fonts, DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT, SCREEN_SAMPLES);
        engine.AddSystem(render);
        if (PointerRouter* router = PointerRouter::Current())
            router->SetScreenSize(DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT);
        // The wrapper lets afterFrame be empty here, since RunHeadlessLoop calls what it is given
        // without a test.
        RunHeadlessLoop(engine, options, [&] {
            context->Finish();
            if (afterFrame)
                afterFrame();
        });
        status = SaveScreenshotIfAsked(render, options);
        engine.RemoveSystem(render);
    }
    return status;
}

} // namespace tk::app
