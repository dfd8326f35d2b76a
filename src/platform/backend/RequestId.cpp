#include "platform/backend/RequestId.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/os/SystemRandom.h"

namespace tk {

std::string NewRequestId()
{
    if (std::optional<std::string> id = SystemRandom::Hex(16))
        return *id;
    // A key needs to be unique for the player, not secret: without system
    // randomness the clock and a counter still give one no other call has.
    static uint64_t counter = 0;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return "t" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-"
        + std::to_string(++counter);
}

} // namespace tk
