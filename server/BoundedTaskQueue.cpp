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
    shutdown();
}

void BoundedTaskQueue::enqueue(std::function<void()> task)
{
    {
        std::unique_lock lock(mutex_);
        roomLeft_.wait(lock, [&] { return tasks_.size() < capacity_ || stopping_; });
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void BoundedTaskQueue::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty())
            return;
        stopping_ = true;
    }
    ready_.notify_all();
    roomLeft_.notify_all();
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
            // Connections already accepted are still served on the way out.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        roomLeft_.notify_one();
        task();
    }
}

} // namespace tk::server
