#pragma once
// The desktop form of phone toasts: a thread-safe queue of short messages.
//
// Whoever presents them (the on-screen overlay, or stderr when there is no
// screen) takes them in call order. Messages posted while nobody presents
// them wait in the queue.

#include <functional>
#include <string>
#include <vector>

namespace tk {

class Toasts {
public:
    // Seconds each message stays on screen.
    static constexpr float DURATION = 2.0f;

    static void Post(std::string message);
    // Everything posted since the last call, oldest first.
    static std::vector<std::string> TakePending();
    // Print each message on stderr as it is posted (headless runs).
    static void SetEchoToStderr(bool echo);
    static size_t pendingCount();
};

} // namespace tk
