#pragma once
// FrameClock: the running clock of a frame loop (game, fixed-step and real
// time, and the frame count). The engine owns one and advances it; Time reads
// the clock of the engine that exists. The settings the clock runs by (the
// frame-rate cap, the fixed step) are Time's and outlive any engine, so
// setting them before an engine is made keeps them.

#include <cstdint>

namespace tk {

class FrameClock {
public:
    // Becomes the clock that Time reads, until it goes.
    FrameClock();
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // The clock Time reads: the engine's, or one standing at zero.
    static const FrameClock& Current() { return *current_; }

    // Starts a frame that advances game time by `deltaSeconds`, clamped to
    // `maxDeltaSeconds`; game time stands still while `paused`.
    void BeginFrame(float deltaSeconds, double realDeltaSeconds, float maxDeltaSeconds, bool paused);
    // Starts the next fixed step of `stepSeconds` if it falls due by this
    // frame's game time; false when none is due.
    bool BeginFixedStep(double stepSeconds);
    void EndFixedStep() { inFixedStep_ = false; }

    double time() const { return time_; }
    double fixedTime() const { return fixedTime_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return deltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    struct Idle { };
    constexpr explicit FrameClock(Idle) { }
    static const FrameClock IDLE;
    static const FrameClock* current_;

    double time_ = 0;
    double fixedTime_ = 0;
    double realTime_ = 0;
    float deltaTime_ = 0;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace tk
