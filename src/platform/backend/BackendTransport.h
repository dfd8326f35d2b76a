#pragma once
// The wire under the backend client: one HTTP POST of a JSON body and its
// reply. Implementations may answer on any thread; the client moves replies
// to the main thread.

#include <functional>
#include <string>

namespace tk {

struct HttpExchange {
    // Request
    std::string call; // e.g. "LoginWithCustomID"
    std::string url;
    std::string body;
    std::string sessionTicket; // empty: no X-Authorization header
    std::string requestId;     // empty: no X-Request-Id header (the idempotency key)
    size_t maxReplyBytes = 0;  // the call's cap on its reply body; 0: the transport's own
    // Reply
    bool transportFailed = false; // no reply at all (refused, timed out, TLS failure...)
    std::string transportError;
    long httpStatus = 0;
    std::string replyBody;
};

class BackendTransport {
public:
    using Done = std::function<void(HttpExchange)>;
    virtual ~BackendTransport() = default;
    // Sends the request; `done` receives the exchange with its reply filled in.
    virtual void Send(HttpExchange exchange, Done done) = 0;
};

} // namespace tk
