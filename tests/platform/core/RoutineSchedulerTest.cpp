// The scheduler on its own: owners' chains, stops from inside a routine, and
// handles that outlive their routine.

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/FrameClock.h"
#include "platform/core/RoutineScheduler.h"

namespace tk::test {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class RoutineSchedulerTest : public ::testing::Test {
protected:
    // Ticks `name` once a frame until stopped; says when its frame goes.
    static Routine Ticker(std::string name, std::map<std::string, int>& ticks, std::vector<std::string>& ended)
    {
        struct OnEnd {
            std::string name;
            std::vector<std::string>& ended;
            ~OnEnd() { ended.push_back(name); }
        } onEnd { name, ended };
        for (;;) {
            ++ticks[name];
            co_await NextFrame {};
        }
    }
    void Frame()
    {
        clock.BeginFrame(1.0f / 30, 1.0 / 30, 1, false);
        scheduler.Resume(RoutineScheduler::Pass::Frame);
    }
    RoutineHandle Start(RoutineScheduler::OwnerList& owner, const std::string& name)
    {
        return scheduler.Start(owner, Ticker(name, ticks, ended));
    }

    // Declared before the scheduler, which ends what is left when it goes.
    std::map<std::string, int> ticks;
    std::vector<std::string> ended;
    FrameClock clock;
    RoutineScheduler scheduler;
};

TEST_F(RoutineSchedulerTest, StoppingAnOwnerEndsItsRoutinesAndNoOthers)
{
    // Interleaved starts, so each owner's chain runs through the others' slots.
    RoutineScheduler::OwnerList a, b, c;
    Start(a, "a1");
    Start(b, "b1");
    RoutineHandle a2 = Start(a, "a2");
    Start(c, "c1");
    RoutineHandle a3 = Start(a, "a3");
    Start(b, "b2");
    Frame();
    scheduler.Stop(a2); // out of the middle of a's chain
    scheduler.StopAll(b);
    EXPECT_THAT(ended, UnorderedElementsAre("a2", "b1", "b2"));
    EXPECT_TRUE(b.empty());
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(scheduler.liveCount(), 3u);

    ended.clear();
    Start(b, "b3"); // reuses a freed slot
    Frame();
    EXPECT_EQ(ticks["a1"], 3);
    EXPECT_EQ(ticks["a2"], 2);
    EXPECT_EQ(ticks["b1"], 2);
    EXPECT_EQ(ticks["b3"], 2);
    scheduler.Stop(a3); // the tail, whose neighbour left before it
    scheduler.StopAll(a);
    EXPECT_THAT(ended, ElementsAre("a3", "a1"));
    EXPECT_TRUE(a.empty());
    Frame();
    EXPECT_EQ(ticks["a1"], 3);
    EXPECT_EQ(ticks["c1"], 4);
    EXPECT_EQ(ticks["b3"], 3);
}

TEST_F(RoutineSchedulerTest, ARoutineStoppingItsOwnerEndsAtItsNextWait)
{
    RoutineScheduler::OwnerList owner;
    std::vector<std::string> seen;
    Start(owner, "sibling");
    scheduler.Start(owner, [](RoutineScheduler& s, RoutineScheduler::OwnerList& o, std::vector<std::string>& seen) -> Routine {
        co_await NextFrame {};
        s.StopAll(o);
        // The owner's chain is empty at once, so the owner may go now.
        seen.push_back(o.empty() ? "chain empty" : "chain not empty");
        seen.push_back("still in its step");
        co_await NextFrame {};
        seen.push_back("resumed after the stop");
    }(scheduler, owner, seen));
    EXPECT_EQ(scheduler.liveCount(), 2u);
    Frame();
    EXPECT_THAT(seen, ElementsAre("chain empty", "still in its step"));
    EXPECT_THAT(ended, ElementsAre("sibling"));
    EXPECT_EQ(scheduler.liveCount(), 0u);
    Frame();
    EXPECT_THAT(seen, ElementsAre("chain empty", "still in its step"));
}

TEST_F(RoutineSchedulerTest, AHandleOfAnEndedRoutineNeverStopsItsSlotsNextRoutine)
{
    RoutineScheduler::OwnerList owner;
    RoutineHandle old = Start(owner, "old");
    scheduler.StopAll(owner);
    RoutineHandle fresh = Start(owner, "fresh");
    ASSERT_EQ(fresh.slot, old.slot);
    EXPECT_NE(fresh, old);
    scheduler.Stop(old);
    scheduler.Stop(RoutineHandle {});
    scheduler.Stop(RoutineHandle { 99, 1 }); // no such slot
    Frame();
    EXPECT_EQ(ticks["fresh"], 2);
    EXPECT_FALSE(owner.empty());
}

TEST_F(RoutineSchedulerTest, GoingAwayEndsEveryRoutineLeft)
{
    RoutineScheduler::OwnerList owner;
    {
        RoutineScheduler local;
        local.Start(owner, Ticker("left", ticks, ended));
    }
    EXPECT_THAT(ended, ElementsAre("left"));
}

} // namespace tk::test
