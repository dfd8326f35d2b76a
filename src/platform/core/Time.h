#pragma once
// The game's clock, read through static accessors like the rest of the game's
// engine services. The frame loop (Engine) is the only writer.

#include <cstdint>

namespace tk {

class Time {
public:
    // Game time in seconds since start; stops while the window has no focus.
    static float time() { return static_cast<float>(state_.inFixedStep ? state_.fixedTime : state_.time); }
    // Seconds the current step covers: the frame's elapsed time, or the fixed
    // step while a physics step runs.
    static float deltaTime() { return state_.inFixedStep ? state_.fixedDeltaTime : state_.deltaTime; }
    static float fixedDeltaTime() { return state_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds) { state_.fixedDeltaTime = seconds; }
    static float realtimeSinceStartup() { return static_cast<float>(state_.realTime); }
    static int64_t frameCount() { return state_.frameCount; }
    // Frames per second the loop paces to (windowed) or steps by (headless).
    static int targetFrameRate() { return state_.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { state_.targetFrameRate = fps; }
    // Longest frame the game time advances by; longer stalls are clamped.
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;

    // Full-precision game time, for the loop and the routine scheduler.
    static double timeExact() { return state_.time; }
    static double realTimeExact() { return state_.realTime; }

private:
    friend class Engine;
    struct State {
        double time = 0;
        double fixedTime = 0;
        double realTime = 0;
        float deltaTime = 0;
        float fixedDeltaTime = 0.02f;
        int64_t frameCount = 0;
        int targetFrameRate = 60;
        bool inFixedStep = false;
    };
    static State state_;
};

} // namespace tk
