/*
 * Holds messages in one process-wide queue, guarded by one mutex, until a presenter takes them.
 * Post either queues a message or, with echo on, prints it instead, so an echoed message is not
 * seen by TakePending.
 */
#include "platform/os/Toasts.h"

#include <cstdio>
#include <mutex>

namespace tk {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::string> messages;
    bool echo = false;
};
Queue& TheQueue()
{
    static Queue queue;
    return queue;
}
} // namespace

void Toasts::Post(std::string message)
{
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.echo) {
        // Printed under the lock so messages from several threads keep their order.
        std::fprintf(stderr, "toast: %s\n", message.c_str());
        return;
    }
    q.messages.push_back(std::move(message));
}

std::vector<std::string> Toasts::TakePending()
{
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    std::vector<std::string> out;
    // Swapping empties the queue under the same lock, so no message is lost or taken twice.
    out.swap(q.messages);
    return out;
}

void Toasts::SetEchoToStderr(bool echo)
{
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.echo = echo;
}

size_t Toasts::pendingCount()
{
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.messages.size();
}

} // namespace tk
