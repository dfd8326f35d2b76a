/*
 * Worker threads share one deque, one flag and one mutex. TryEnqueue adds at the back and wakes a
 * worker, Work takes from the front, and Shutdown sets the flag that lets workers leave once the
 * deque is empty.
 */
#include "BoundedTaskQueue.h"

namespace tk::server {

BoundedTaskQueue::BoundedTaskQueue(size_t threads, size_t capacity)
    : capacity_(capacity)
{
    for (size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

BoundedTaskQueue::~BoundedTaskQueue()
{
    Shutdown();
}

bool BoundedTaskQueue::TryEnqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || tasks_.size() >= capacity_)
            return false;
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
    return true;
}

void BoundedTaskQueue::Shutdown()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty())
            return;
        stopping_ = true;
    }
    ready_.notify_all();
    // Joined without holding the mutex, because a worker needs it to see the flag and drain the
    // queue.
    for (auto& thread : threads_)
        thread.join();
    threads_.clear();
}

void BoundedTaskQueue::Work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !tasks_.empty() || stopping_; });
            // Calls already queued are still served on the way out.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so other workers can take calls meanwhile.
        task();
    }
}

} // namespace tk::server
