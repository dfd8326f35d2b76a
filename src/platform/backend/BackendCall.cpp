/*
 * Picks the message for a failed call, and builds and counts the error for a reply that does not
 * decode.
 */
#include "platform/backend/BackendCall.h"

#include <cstdint>

namespace tk {

const char* FailureMessage(const BackendError& error, const char* otherwise)
{
    // Tested first, so a ban wins over the connection message.
    if (error.code == BackendError::ACCOUNT_BANNED)
        return ACCOUNT_BANNED_MESSAGE;
    return error.IsConnectionProblem() ? CONNECTION_BAD_MESSAGE : otherwise;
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
    // Only the first entry's first message is appended, and the checks keep front() off an empty
    // list.
    if (!errors.empty() && !errors.begin()->second.empty())
        error.errorMessage += ": " + errors.begin()->first + " " + errors.begin()->second.front();
    return error;
}

} // namespace tk
