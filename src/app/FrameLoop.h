#pragma once
// What every frame loop shares: a callback after each frame (the run report
// samples there) and the headless loop itself.

#include <functional>

#include "app/LaunchOptions.h"

namespace tk {
class Engine;
}

namespace tk::app {

using FrameDone = std::function<void()>;

// Fixed frame time, no window, no sleeping; stops after --frames or on quit.
void RunHeadlessLoop(Engine& engine, const LaunchOptions& options, const FrameDone& afterFrame);

} // namespace tk::app
