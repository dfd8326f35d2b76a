#pragma once
// Subscription: a handler on an event that ends with its owner. The handler
// is a member function of the owner (or a callable taking the owner first);
// it runs only while the owner lives, so a raise whose snapshot was taken
// before the owner went is harmless. The handler leaves the event when the
// subscription is reset, replaced or destroyed.
//
//     stateChanged_ = Subscription(GameManager::GameStateChanged, *this, &UIManager::OnStateChanged);
//     ...
//     stateChanged_.Reset(); // in OnDisable

#include <functional>
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk {

class Subscription {
public:
    Subscription() = default;

    template<typename Owner, typename Handler, typename... Args>
    Subscription(Event<Args...>& event, Owner& owner, Handler handler)
    {
        EventToken token = event.Subscribe([self = Ref<Owner>(owner), handler](Args... args) {
            if (Owner* alive = self.get())
                std::invoke(handler, *alive, args...);
        });
        end_ = [&event, token]() mutable { event.Unsubscribe(token); };
    }

    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) { }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Leaves the event; does nothing when already left.
    void Reset()
    {
        if (auto end = std::exchange(end_, nullptr))
            end();
    }
    bool active() const { return static_cast<bool>(end_); }

private:
    std::function<void()> end_;
};

} // namespace tk
