#pragma once
// The server's workers: a fixed number of threads and a queue of at most
// `capacity` calls waiting for one. A call that finds the queue full is
// refused at once, so a flood never piles up in memory and the event loop
// that hands calls over never waits.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tk::server {

class BoundedTaskQueue {
public:
    BoundedTaskQueue(size_t threads, size_t capacity);
    ~BoundedTaskQueue();
    BoundedTaskQueue(const BoundedTaskQueue&) = delete;
    BoundedTaskQueue& operator=(const BoundedTaskQueue&) = delete;

    // False (and `task` dropped) when the queue is full or shutting down.
    bool TryEnqueue(std::function<void()> task);
    // Runs what is queued, then joins the threads; safe to call twice.
    void Shutdown();

private:
    void Work();

    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tk::server
