#pragma once
// The game's clock, read through static accessors like the rest of the game's
// engine services. The running values come from the engine's FrameClock; the
// settings (frame-rate cap, fixed step) are kept here and outlive engines.

#include <cstdint>

#include "platform/core/FrameClock.h"

namespace tk {

class Time {
public:
    // Game time in seconds since start; stops while the window has no focus.
    static float time()
    {
        const FrameClock& c = FrameClock::Current();
        return static_cast<float>(c.inFixedStep() ? c.fixedTime() : c.time());
    }
    // Seconds the current step covers: the frame's elapsed time, or the fixed
    // step while a physics step runs.
    static float deltaTime()
    {
        const FrameClock& c = FrameClock::Current();
        return c.inFixedStep() ? fixedDeltaTime_ : c.deltaTime();
    }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    static float realtimeSinceStartup() { return static_cast<float>(FrameClock::Current().realTime()); }
    static int64_t frameCount() { return FrameClock::Current().frameCount(); }
    // Frames per second the loop paces to (windowed) or steps by (headless).
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Longest frame the game time advances by; longer stalls are clamped.
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;
    static constexpr int DEFAULT_TARGET_FRAME_RATE = 60;

    // Full-precision game time, for the loop and the routine scheduler.
    static double timeExact() { return FrameClock::Current().time(); }
    static double realTimeExact() { return FrameClock::Current().realTime(); }

private:
    static inline float fixedDeltaTime_ = DEFAULT_FIXED_DELTA_TIME;
    static inline int targetFrameRate_ = DEFAULT_TARGET_FRAME_RATE;
};

} // namespace tk
