#pragma once
// Routines: frame-spanning work written as C++20 coroutines.
//
//     Routine CRBlink(float period) {
//         for (;;) { Toggle(); co_await Seconds{period}; }
//     }
//     handle = StartRoutine(CRBlink(0.5f));
//
// A routine belongs to the component that started it. Starting it runs its
// first step inside the call, up to its first wait; the frame loop resumes it
// at the points of the frame that its wait names. It ends at its last step,
// when stopped, or when its owner is removed or its object deactivated.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace tk {

// Resume in the next frame, after the frame steps.
struct NextFrame { };
// Resume after this frame is drawn.
struct EndOfFrame { };
// Resume once this many seconds of game time have passed.
struct Seconds {
    float seconds;
};
// Resume once this many seconds of real time have passed (ignores pauses).
struct RealSeconds {
    float seconds;
};

enum class RoutineWait : uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    Seconds,
    RealSeconds,
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double wakeAt = 0;          // game or real seconds, for the timed waits
        int64_t issuedFrame = 0;    // frame in which the wait began
        uint64_t issuedSerial = 0;  // order in which waits began, across all routines

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        // The exception reaches whoever resumed the routine; the scheduler
        // ends the routine and passes it on.
        void unhandled_exception() { throw; }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept { }
            void await_resume() const noexcept { }
        };
        Suspend await_transform(NextFrame);
        Suspend await_transform(EndOfFrame);
        Suspend await_transform(Seconds);
        Suspend await_transform(RealSeconds);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) { }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (handle_)
            handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) { }
    Handle handle_;
};

namespace detail {
// Serial number of the next wait; the scheduler uses it to tell waits begun
// before a resume pass from those begun during it.
uint64_t CurrentWaitSerial();
} // namespace detail

// A routine as StartRoutine returns it. Holding a handle of a routine that has
// ended or been stopped is fine; stopping it again does nothing.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

} // namespace tk
