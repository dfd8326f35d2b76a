#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace tk {

RoutineScheduler::~RoutineScheduler()
{
    for (uint32_t i = 0; i < slots_.size(); ++i)
        End(i);
}

RoutineHandle RoutineScheduler::Start(OwnerList& owner, Routine routine)
{
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.handle = routine.Release();
    s.owner = &owner;
    s.prev = owner.last_;
    s.next = NONE;
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    if (owner.last_ != NONE)
        slots_[owner.last_].next = slot;
    else
        owner.first_ = slot;
    owner.last_ = slot;
    ++live_;
    RoutineHandle handle { slot, s.generation };
    Run(slot);
    return handle;
}

void RoutineScheduler::Run(uint32_t slot)
{
    slots_[slot].running = true;
    Routine::Handle handle = slots_[slot].handle;
    try {
        handle.resume();
    } catch (...) {
        // The routine is finished; end it and pass the exception on.
        slots_[slot].running = false;
        End(slot);
        throw;
    }
    // Routines started by this one may have grown the slots; index again.
    slots_[slot].running = false;
    if (slots_[slot].stopRequested || handle.done())
        End(slot);
}

void RoutineScheduler::Unlink(uint32_t slot)
{
    Slot& s = slots_[slot];
    if (!s.owner)
        return;
    if (s.prev != NONE)
        slots_[s.prev].next = s.next;
    else
        s.owner->first_ = s.next;
    if (s.next != NONE)
        slots_[s.next].prev = s.prev;
    else
        s.owner->last_ = s.prev;
    s.owner = nullptr;
    s.prev = s.next = NONE;
}

void RoutineScheduler::End(uint32_t slot)
{
    Slot& s = slots_[slot];
    if (!s.live)
        return;
    // Out of the owner's chain at once, so the owner may go away even while
    // this routine finishes its step.
    Unlink(slot);
    if (s.running) {
        s.stopRequested = true; // ends when it next waits
        return;
    }
    Routine::Handle handle = s.handle;
    s.live = false;
    s.handle = {};
    if (++s.generation == 0)
        s.generation = 1;
    freeSlots_.push_back(slot);
    --live_;
    handle.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    if (!handle || handle.slot >= slots_.size())
        return;
    const Slot& s = slots_[handle.slot];
    if (s.live && s.generation == handle.generation)
        End(handle.slot);
}

void RoutineScheduler::StopAll(OwnerList& owner)
{
    // End unlinks first, so the chain shrinks even for a routine that is
    // running and ends later.
    while (!owner.empty())
        End(owner.first_);
}

bool RoutineScheduler::Due(const Slot& s, Pass pass) const
{
    const auto& p = s.handle.promise();
    if (pass == Pass::EndOfFrame)
        return p.wait == RoutineWait::EndOfFrame;
    if (p.issuedFrame >= Time::frameCount())
        return false;
    switch (p.wait) {
    case RoutineWait::NextFrame: return true;
    case RoutineWait::Seconds: return Time::timeExact() + 1e-7 >= p.wakeAt;
    case RoutineWait::RealSeconds: return Time::realTimeExact() >= p.wakeAt;
    default: return false;
    }
}

void RoutineScheduler::Resume(Pass pass)
{
    const uint64_t passSerial = detail::CurrentWaitSerial();
    due_.clear();
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.live && !s.running && Due(s, pass) && s.handle.promise().issuedSerial < passSerial)
            due_.push_back({ i, s.generation });
    }
    // Earlier waiters go first.
    std::sort(due_.begin(), due_.end(), [&](RoutineHandle a, RoutineHandle b) {
        return slots_[a.slot].handle.promise().issuedSerial < slots_[b.slot].handle.promise().issuedSerial;
    });
    for (size_t k = 0; k < due_.size(); ++k) {
        RoutineHandle h = due_[k];
        // An earlier routine of this pass may have stopped this one (and its
        // slot may hold a newer routine now).
        const Slot& s = slots_[h.slot];
        if (s.live && s.generation == h.generation && !s.running)
            Run(h.slot);
    }
}

} // namespace tk
