#pragma once
// RecordPool: records named by generation ids. A record keeps its address
// for its whole life (Bullet objects point into it); the slot of a removed
// record is reused for a later one under a new generation.
// Internal to src/platform/physics.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsId.h"

namespace tk::physics {

// Generations come from one counter for every pool of every world, so an id
// outlives nothing: not its record, not its world. (After 2^32 records a
// generation would come round again; no run makes that many.)
inline uint32_t NextGeneration()
{
    static uint32_t last = 0;
    if (++last == 0)
        ++last;
    return last;
}

template<typename Record, typename Id>
class RecordPool {
public:
    // A new default record and its id.
    std::pair<Id, Record&> Add()
    {
        uint32_t slot;
        if (free_.empty()) {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            slot = free_.back();
            free_.pop_back();
        }
        Slot& s = slots_[slot];
        s.generation = NextGeneration();
        s.record = std::make_unique<Record>();
        return { Id { slot, s.generation }, *s.record };
    }

    // The record of `id`, or null once it has been removed.
    Record* Find(Id id) const
    {
        if (id.slot >= slots_.size())
            return nullptr;
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.record.get() : nullptr;
    }

    // Destroys the record of `id`; a stale id does nothing.
    void Remove(Id id)
    {
        if (!Find(id))
            return;
        Slot& s = slots_[id.slot];
        s.record.reset();
        s.generation = 0;
        free_.push_back(id.slot);
    }

private:
    struct Slot {
        std::unique_ptr<Record> record;
        uint32_t generation = 0; // 0 while free
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

} // namespace tk::physics
