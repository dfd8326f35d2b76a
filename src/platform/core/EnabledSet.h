#pragma once
// The enabled components of one type, so that the renderer finds what it
// draws without walking every object each frame. A member records the slot it
// sits in; removal swaps the last member into it.

#include <cstddef>
#include <vector>

namespace tk {

template<typename T>
class EnabledSet {
public:
    static constexpr size_t NONE = static_cast<size_t>(-1);

    void Add(T& member, size_t& slot)
    {
        if (slot != NONE)
            return;
        slot = members_.size();
        members_.push_back(&member);
    }
    void Remove(size_t& slot, size_t T::*slotOf)
    {
        if (slot == NONE)
            return;
        T* last = members_.back();
        members_[slot] = last;
        last->*slotOf = slot;
        members_.pop_back();
        slot = NONE;
    }
    const std::vector<T*>& members() const { return members_; }

private:
    std::vector<T*> members_;
};

} // namespace tk
