// One run for every caller that asks at once, and never one begun before
// the caller asked.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "SharedRuns.h"

namespace tk::server::test {

namespace {

// Whether `done()` came true; the bound is only there so that a broken
// SharedRuns fails the test rather than hanging it.
template <class Done>
bool WaitUntil(Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        else
            std::this_thread::yield();
    return true;
}

} // namespace

TEST(SharedRuns, CallersArrivingDuringARunShareTheNextOneAndSeeWhatCameBefore)
{
    SharedRuns runs;
    std::atomic<int> started { 0 };
    std::atomic<int> committed { 0 }; // what a run reads, as a catch-up reads the database
    std::atomic<int> lastRead { -1 };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto work = [&] {
        const int value = committed.load();
        if (started++ == 0)
            released.wait();
        lastRead = value;
    };

    std::thread first([&] { runs.Await(work); });
    const bool held = WaitUntil([&] { return started.load() == 1; }); // the first run has read 0 and is held
    committed = 1; // written after that run read
    constexpr int WAITERS = 3;
    std::vector<int> seen(WAITERS, -1);
    std::vector<std::thread> waiters;
    for (int i = 0; i < WAITERS; ++i)
        waiters.emplace_back([&, i] {
            runs.Await(work);
            seen[static_cast<size_t>(i)] = lastRead.load();
        });
    const bool queued = WaitUntil([&] { return runs.Waiting() == WAITERS; });
    release.set_value();
    first.join();
    for (auto& waiter : waiters)
        waiter.join();

    ASSERT_TRUE(held && queued);

    EXPECT_EQ(seen, std::vector<int>(WAITERS, 1)); // none was answered by the run begun before it asked
    EXPECT_EQ(started.load(), 2); // the three shared one run
}

TEST(SharedRuns, AFailedRunFailsItsCallerAndTheWaitersRunAgain)
{
    SharedRuns runs;
    std::atomic<int> started { 0 };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto work = [&] {
        if (started++ == 0) {
            released.wait();
            throw std::runtime_error("the database went away");
        }
    };

    std::thread first([&] { EXPECT_THROW(runs.Await(work), std::runtime_error); });
    const bool held = WaitUntil([&] { return started.load() == 1; });
    std::thread waiter([&] { EXPECT_NO_THROW(runs.Await(work)); });
    const bool queued = WaitUntil([&] { return runs.Waiting() == 1; });
    release.set_value();
    first.join();
    waiter.join();
    ASSERT_TRUE(held && queued);
    EXPECT_EQ(started.load(), 2); // the waiter was not answered by the run that failed
}

} // namespace tk::server::test
