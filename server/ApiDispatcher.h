#pragma once
// One call from its raw parts to its reply: the checks every request passes
// (rate, call name, client access, content type, JSON, session ticket, the
// fields of the request), then the handler, then the envelope. Knows nothing
// of HTTP libraries, so the HTTP front end stays a thin adapter.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Accounts.h"
#include "CallFailure.h"
#include "Economy.h"
#include "IdempotentWrites.h"
#include "Leaderboards.h"
#include "OperatorCalls.h"
#include "RateLimiter.h"
#include "SecretKeys.h"

namespace tk::server {

struct ApiRequest {
    // "Client" (signed with a player's ticket), "Server" or "Admin" (signed
    // with a title secret key).
    std::string api = "Client";
    std::string call;
    std::string contentType;
    std::string body;
    std::string ticket; // X-Authorization; empty when absent
    std::string secretKey; // X-SecretKey; empty when absent
    std::optional<std::string> requestId; // X-Request-Id
    std::string address; // the client's IP address
    // Set by the web console for the operator it has signed in itself: the
    // Server or Admin call runs as this actor without X-SecretKey. Never
    // read from a request.
    std::optional<std::string> actor;
};

struct ApiReply {
    int status = 200;
    std::string body;
    int retryAfterSeconds = 0; // > 0: send Retry-After
    std::string outcome; // "OK" or the error name, for the access log
    std::string playFabId; // the caller when known, for the access log
};

class ApiDispatcher {
public:
    // Nesting deeper than this is refused before it is built.
    static constexpr int MAX_JSON_DEPTH = 32;

    ApiDispatcher(DatabasePool& pool, const TitleConfig& title, Clock clock);

    ApiReply Handle(const ApiRequest& request);
    // The reply for an error found before a call is reached (a body too
    // large, a path that is no call).
    static ApiReply ErrorReply(const wire::WireError& error, int retryAfterSeconds = 0);

    Accounts& accounts() { return accounts_; }
    Leaderboards& leaderboards() { return leaderboards_; }
    // The name of the title secret key `secretKey`, refused keys counted
    // against `address`; throws CallFailure (with the seconds to wait in
    // `retryAfterSeconds` when the address is over its limit).
    std::string AuthenticateKey(const std::string& secretKey, const std::string& address, int64_t now,
        int& retryAfterSeconds);
    // Every call served, as "Client/Name", "Server/Name" or "Admin/Name".
    std::vector<std::string> Calls() const;

private:
    struct Context {
        const ApiRequest& request;
        const wire::Json& body;
        Caller caller; // a Client call's player
        std::string actor; // a Server or Admin call's key name
    };
    using Handler = std::function<wire::Json(Context&)>;
    template <class Request, class Apply>
    void Route(Apply apply, const char* api = "Client");
    void AddRoutes();
    void AddOperatorRoutes();
    // `loginKey` is set for a sign-in once its body is read.
    wire::Json Dispatch(const ApiRequest& request, ApiReply& reply, std::string& loginKey);

    const TitleConfig& title_;
    Clock clock_;
    Accounts accounts_;
    Leaderboards leaderboards_;
    Economy economy_;
    IdempotentWrites writes_;
    SecretKeys keys_;
    OperatorCalls operator_;
    RateLimiter perAddress_;
    RateLimiter perTicket_;
    RateLimiter failedLogins_;
    RateLimiter failedKeys_;
    std::map<std::string, Handler, std::less<>> routes_;
};

} // namespace tk::server
