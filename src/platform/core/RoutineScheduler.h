#pragma once
// RoutineScheduler: the routines of a frame loop, chained by owner.
//
// A routine lives in a slot; its handle names the slot and the slot's
// generation, so a handle held past the routine's end never reaches the
// routine that reuses the slot. Each owner carries the head of a chain through
// its own routines' slots, so ending an owner's routines touches only those.
// The frame loop calls Resume at the two points of the frame that waits name.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Routine.h"

namespace tk {

class RoutineScheduler {
    static constexpr uint32_t NONE = UINT32_MAX;

public:
    // The chain of one owner's routines. The owner holds it and must not go
    // away while it is not empty (StopAll empties it).
    class OwnerList {
    public:
        OwnerList() = default;
        OwnerList(const OwnerList&) = delete;
        OwnerList& operator=(const OwnerList&) = delete;
        bool empty() const { return first_ == NONE; }

    private:
        friend class RoutineScheduler; // the chain's links are the scheduler's
        uint32_t first_ = NONE;
        uint32_t last_ = NONE;
    };

    // Which waits a resume pass ends.
    enum class Pass : uint8_t {
        Frame,      // NextFrame, Seconds and RealSeconds, after the frame steps
        EndOfFrame, // EndOfFrame, after drawing
    };

    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes the routine over and runs its first step, up to its first wait.
    RoutineHandle Start(OwnerList& owner, Routine routine);
    // Ends the routine; a handle of an ended routine is ignored. A routine
    // stopped while it runs ends when it next waits.
    void Stop(RoutineHandle handle);
    void StopAll(OwnerList& owner);
    // Resumes, in the order their waits began, the routines whose wait this
    // pass ends; waits begun during the pass wait for the next one.
    void Resume(Pass pass);
    size_t liveCount() const { return live_; }

private:
    struct Slot {
        Routine::Handle handle;
        OwnerList* owner = nullptr; // none once stopped
        uint32_t prev = NONE;       // in the owner's chain
        uint32_t next = NONE;
        uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };

    void Run(uint32_t slot);
    void End(uint32_t slot);
    void Unlink(uint32_t slot);
    bool Due(const Slot& slot, Pass pass) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<RoutineHandle> due_;
    size_t live_ = 0;
};

} // namespace tk
