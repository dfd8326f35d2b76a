#pragma once
// RetryKeys: the idempotency keys (X-Request-Id) of one-off currency and
// purchase calls. A request whose outcome is unknown (the connection failed,
// so the backend may have carried it out) keeps its key; the same request
// made again reuses it, and the backend answers the repeat with its first
// reply instead of charging or crediting twice. Any definite reply settles
// the key.

#include <map>
#include <string>

namespace tk::game {

class RetryKeys {
public:
    // The key for `call` with `body` (its JSON text): the unsettled one of
    // the same request, or a new one.
    std::string For(const std::string& call, const std::string& body);
    // The request's outcome is known: a new request gets a new key.
    void Settle(const std::string& call, const std::string& body);
    size_t Unsettled() const { return keys_.size(); }

private:
    std::map<std::string, std::string> keys_;
};

} // namespace tk::game
