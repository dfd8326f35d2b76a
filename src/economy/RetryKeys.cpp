/*
 * Maps a call name and its body, joined by a newline, to one request id that stays until Settle
 * erases it.
 */
#include "economy/RetryKeys.h"

#include "platform/backend/BackendCall.h"

namespace tk::game {

std::string RetryKeys::For(const std::string& call, const std::string& body)
{
    auto [it, added] = keys_.try_emplace(call + "\n" + body);
    if (added)
        it->second = NewRequestId();
    return it->second;
}

void RetryKeys::Settle(const std::string& call, const std::string& body) { keys_.erase(call + "\n" + body); }

} // namespace tk::game
