/*
 * Numbers the runs under one mutex, so that each caller can tell whether a finished run began
 * after it asked, and otherwise waits or runs the work itself.
 */
#include "SharedRuns.h"

namespace tk::server {

void SharedRuns::Await(const std::function<void()>& work)
{
    std::unique_lock lock(mutex_);
    // A run under way now began before this call: the next one is needed.
    const uint64_t needed = started_ + 1;
    // Callers that arrive during run 5 all need run 6: when 5 ends they wake, one of them runs 6
    // and the others return after it.
    while (finished_ < needed) {
        if (running_) {
            ++waiting_;
            ended_.wait(lock);
            --waiting_;
            continue;
        }
        running_ = true;
        const uint64_t mine = ++started_;
        // Released during the work so that others can arrive and queue.
        lock.unlock();
        try {
            work();
        } catch (...) {
            // finished_ stays as it was, so the woken callers still find their run missing and one
            // starts the next.
            lock.lock();
            running_ = false;
            ended_.notify_all();
            throw;
        }
        lock.lock();
        running_ = false;
        finished_ = mine;
        ended_.notify_all();
    }
}

size_t SharedRuns::Waiting()
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

} // namespace tk::server
