#include "platform/core/FrameClock.h"

#include <algorithm>

namespace tk {

constinit const FrameClock FrameClock::IDLE { FrameClock::Idle {} };
constinit const FrameClock* FrameClock::current_ = &FrameClock::IDLE;

FrameClock::FrameClock() { current_ = this; }

FrameClock::~FrameClock()
{
    if (current_ == this)
        current_ = &IDLE;
}

void FrameClock::BeginFrame(float deltaSeconds, double realDeltaSeconds, float maxDeltaSeconds, bool paused)
{
    frameCount_++;
    realTime_ += realDeltaSeconds;
    deltaTime_ = paused ? 0.0f : std::clamp(deltaSeconds, 0.0f, maxDeltaSeconds);
    time_ += deltaTime_;
}

bool FrameClock::BeginFixedStep(double stepSeconds)
{
    // A small tolerance so that steps due at exactly this frame's time run
    // despite the rounding of accumulated frame times.
    if (fixedTime_ + stepSeconds > time_ + 1e-7)
        return false;
    fixedTime_ += stepSeconds;
    inFixedStep_ = true;
    return true;
}

} // namespace tk
