/*
 * Checks how Event treats its handler list: calls go in subscription order, a raise works from the
 * handlers present when it began, and Reset returns the list to its initial state. Handlers write
 * to a shared log or counter, which the tests read after raising.
 */
#include <gmock/gmock.h>

#include "platform/core/Event.h"

namespace tk {

using ::testing::ElementsAre;

TEST(Event, HandlersRunInSubscriptionOrderAndChangesDuringRaiseWaitForNextRaise)
{
    Event<int> event;
    std::vector<std::string> calls;
    // Both tokens are declared ahead of the first handler, which captures them by reference;
    // second is filled in only after that handler is subscribed.
    EventToken second;
    EventToken added;
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        if (!added) // subscribe during the raise: not called for this raise
            added = event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
        event.Unsubscribe(second); // removed during the raise: still called for this raise
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });

    event.Raise(1);
    // The token in added is set by now, so this raise subscribes no further handler.
    event.Raise(2);
    EXPECT_THAT(calls, ElementsAre("first 1", "second 1", "first 2", "added 2"));
}

TEST(Event, HasHandlersAndTheEmptyHandlerForm)
{
    Event<> plain;
    EXPECT_FALSE(plain.HasHandlers());
    EventToken token = plain.Subscribe([] { });
    EXPECT_TRUE(plain.HasHandlers());
    plain.Unsubscribe(token);
    EXPECT_FALSE(plain.HasHandlers());
    plain.Unsubscribe(token); // already removed: nothing happens

    Event<int> seeded { WithEmptyHandler {} };
    EXPECT_TRUE(seeded.HasHandlers());
    seeded.Raise(3); // the empty handler is harmless
}

TEST(Event, ResetGoesBackToTheHandlersItWasMadeWith)
{
    int calls = 0;
    Event<> plain;
    Event<> seeded { WithEmptyHandler {} };
    for (Event<>* event : { &plain, &seeded }) {
        event->Subscribe([&] { ++calls; });
        event->Subscribe([&] { ++calls; });
        event->Reset();
        event->Raise();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(plain.HandlerCount(), 0u);
    // The empty handler it was built with survives Reset, hence 1 and not 0.
    EXPECT_EQ(seeded.HandlerCount(), 1u);
}

} // namespace tk
