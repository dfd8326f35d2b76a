/*
 * Checks that a Subscription ties a handler to two lifetimes, its own and its owner's. When the
 * Subscription is reset, destroyed or replaced, the handler leaves the event; when the owner goes
 * first, the handler is still counted but no longer reaches it. The listeners write to a shared
 * vector, which shows who heard which value.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Subscription.h"

namespace tk::test {
namespace {

using ::testing::ElementsAre;

struct Listener : Tracked {
    explicit Listener(std::string name, std::vector<std::string>& heard) : name(std::move(name)), heard(heard) { }
    void Hear(int value) { heard.push_back(name + " " + std::to_string(value)); }

    std::string name;
    std::vector<std::string>& heard;
};

TEST(Subscription, CallsTheOwnerWhileItLivesAndLeavesTheEventWhenResetOrDestroyed)
{
    Event<int> event;
    std::vector<std::string> heard;
    auto a = std::make_unique<Listener>("a", heard);
    Listener b("b", heard);
    Listener c("c", heard);

    Subscription toA(event, *a, &Listener::Hear);
    // A callable receives the owner as its first argument and so need not capture it; the raised 1
    // is heard as 10.
    Subscription toB(event, b, [](Listener& owner, int value) { owner.Hear(value * 10); });
    auto toC = std::make_unique<Subscription>(event, c, &Listener::Hear);
    event.Raise(1);

    a.reset(); // its subscription still stands, but the owner is gone
    toB.Reset();
    toC.reset();
    event.Raise(2);
    EXPECT_THAT(heard, ElementsAre("a 1", "b 10", "c 1"));
    EXPECT_EQ(event.HandlerCount(), 1u) << "only the subscription whose owner went without it is left";
    toA.Reset();
    EXPECT_FALSE(event.HasHandlers());
}

TEST(Subscription, AnOwnerRemovedDuringARaiseHearsNoMoreOfIt)
{
    Event<int> event;
    std::vector<std::string> heard;
    auto second = std::make_unique<Listener>("second", heard);
    Listener first("first", heard);
    // Subscribed first, so it runs before the second handler and removes that handler's owner
    // while the raise is still under way.
    Subscription toFirst(event, first, [&](Listener& owner, int value) {
        owner.Hear(value);
        second.reset(); // the raise's snapshot still holds the second handler
    });
    Subscription toSecond(event, *second, &Listener::Hear);
    event.Raise(1);
    EXPECT_THAT(heard, ElementsAre("first 1"));
}

TEST(Subscription, MovingHandsTheHandlerOnAndReplacingEndsTheOldOne)
{
    Event<int> event;
    std::vector<std::string> heard;
    Listener a("a", heard);
    Listener b("b", heard);
    Subscription held(event, a, &Listener::Hear);
    Subscription moved = std::move(held);
    EXPECT_FALSE(held.active());
    held.Reset(); // nothing left to end
    event.Raise(1);

    // Assigning over a live Subscription ends its handler, so a hears 1 but not 2, and one handler
    // remains.
    moved = Subscription(event, b, &Listener::Hear);
    event.Raise(2);
    EXPECT_THAT(heard, ElementsAre("a 1", "b 2"));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

} // namespace
} // namespace tk::test
