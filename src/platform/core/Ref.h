#pragma once
// Ref<T>: the one way to hold an object or component you do not own.
//
// Every scene object and component carries a small shared liveness block.
// A Ref keeps the target's address together with that block; once the target
// is removed the block says so and the Ref tests as absent. Dereferencing an
// absent Ref is a programming error.

#include <concepts>
#include <cstddef>
#include <memory>

#include "platform/core/Assert.h"

namespace tk {

struct LifeBlock {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Tracked {
public:
    Tracked() : life_(std::make_shared<LifeBlock>()) { }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { life_->alive = false; }

    const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }
    bool isAlive() const { return life_->alive; }

protected:
    void MarkRemoved() { life_->alive = false; }

private:
    std::shared_ptr<LifeBlock> life_;
};

template<typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* target)
        : ptr_(target)
    {
        if (target)
            life_ = target->lifeBlock();
    }
    Ref(T& target)
        : Ref(&target)
    {
    }

    template<typename U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other)
        : ptr_(other.ptr_)
        , life_(other.life_)
    {
    }

    explicit operator bool() const { return life_ && life_->alive; }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const
    {
        TK_ASSERT(*this, "dereferencing an absent Ref");
        return ptr_;
    }
    T& operator*() const
    {
        TK_ASSERT(*this, "dereferencing an absent Ref");
        return *ptr_;
    }
    void reset()
    {
        ptr_ = nullptr;
        life_.reset();
    }

    // Two refs are equal when they name the same live target, or are both absent.
    template<typename U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    template<typename U>
    Ref<U> As() const
    {
        U* cast = dynamic_cast<U*>(get());
        Ref<U> out;
        if (cast) {
            out.ptr_ = cast;
            out.life_ = life_;
        }
        return out;
    }

private:
    template<typename>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<LifeBlock> life_;
};

} // namespace tk
