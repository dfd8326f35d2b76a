#include "online/BackendCall.h"

#include <chrono>
#include <cstdint>

#include "platform/os/SystemRandom.h"

namespace tk::game {

const char* FailureMessage(const BackendError& error, const char* otherwise)
{
    return error.IsConnectionProblem() ? CONNECTION_BAD_MESSAGE : otherwise;
}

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

namespace {
uint64_t g_malformedReplies = 0;
}

uint64_t MalformedRepliesSeen() { return g_malformedReplies; }

BackendError MalformedReply(const char* call, const wire::FieldErrors& errors)
{
    ++g_malformedReplies;
    BackendError error;
    error.code = BackendError::JSON_PARSE_ERROR;
    error.error = "InvalidReply";
    error.errorMessage = std::string("the reply to ") + call + " does not fit";
    if (!errors.empty() && !errors.begin()->second.empty())
        error.errorMessage += ": " + errors.begin()->first + " " + errors.begin()->second.front();
    return error;
}

} // namespace tk::game
