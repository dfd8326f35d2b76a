/*
 * Steps the engine by fixed frames; afterFrame runs before the quit check, so the quitting frame
 * is reported too.
 */
#include "app/FrameLoop.h"

#include "platform/core/Engine.h"

namespace tk::app {

void RunHeadlessLoop(Engine& engine, const LaunchOptions& options, const FrameDone& afterFrame)
{
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        engine.RunFixedFrame();
        afterFrame();
        if (engine.quitRequested())
            break;
    }
}

} // namespace tk::app
