#pragma once
// Event<Args...>: a multicast event with handlers called in subscription order.
//
// Raising works on a snapshot of the handler list, so a handler added or
// removed while the event is raised does not change that raise. The list is
// copy-on-write: subscribing allocates, raising never does.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tk {

struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Marker for events the game creates holding one empty handler.
struct WithEmptyHandler { };

template<typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    explicit Event(WithEmptyHandler) : withEmptyHandler_(true) { Subscribe([](Args...) { }); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Handler handler)
    {
        auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
        EventToken token { ++lastId_ };
        next->push_back({ token.id, std::move(handler) });
        handlers_ = std::move(next);
        return token;
    }

    // Removes the handler of `token`; does nothing for a token already removed.
    void Unsubscribe(EventToken& token)
    {
        if (!token || !handlers_)
            return;
        auto next = std::make_shared<List>();
        next->reserve(handlers_->size());
        for (auto& entry : *handlers_)
            if (entry.id != token.id)
                next->push_back(entry);
        handlers_ = next->empty() ? nullptr : std::move(next);
        token = {};
    }

    bool HasHandlers() const { return handlers_ && !handlers_->empty(); }
    size_t HandlerCount() const { return handlers_ ? handlers_->size() : 0; }

    void Raise(Args... args) const
    {
        auto snapshot = handlers_; // keeps this raise's list alive whatever handlers do
        if (!snapshot)
            return;
        for (auto& entry : *snapshot)
            entry.handler(args...);
    }

    void Clear() { handlers_.reset(); }
    // Back to the handlers it was made with (none, or the one empty handler).
    void Reset()
    {
        Clear();
        if (withEmptyHandler_)
            Subscribe([](Args...) { });
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> handlers_;
    uint64_t lastId_ = 0;
    bool withEmptyHandler_ = false;
};

} // namespace tk
