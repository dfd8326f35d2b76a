#pragma once
// The game's client of the backend service (the PlayFab Client REST protocol).
//
// Calls are POSTs of JSON to {base}/Client/{Call}; the login calls carry the
// title id in the body, every other call the session ticket of the last
// successful login. Requests go to the transport's worker, which also
// decodes each reply's JSON; decoded replies wait in a queue and their
// callbacks run on the main thread, in frame step 2, in the order they
// finished. A reply is an error when it has an "error" key
// or lacks "data"; no reply at all, or one that is not JSON, is a connection
// error.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/BackendTransport.h"
#include "platform/core/EngineSystem.h"

namespace tk {

struct BackendError {
    // Client-side codes; servers send 1000 and up.
    static constexpr int UNKNOWN = 1;
    static constexpr int CONNECTION_ERROR = 2;
    static constexpr int JSON_PARSE_ERROR = 3;
    static constexpr int ACCOUNT_BANNED = 1002;
    static constexpr int SERVICE_UNAVAILABLE = 1123;
    static constexpr int DOWNSTREAM_SERVICE_UNAVAILABLE = 1127;

    int code = UNKNOWN;         // the protocol's numeric error code
    std::string error;          // its name, e.g. "InsufficientFunds"
    std::string errorMessage;   // human-readable text from the server
    // The reply's "errorDetails": field (or, for a ban, its reason) -> texts.
    std::map<std::string, std::vector<std::string>> details;
    long httpStatus = 0;

    // The game's notion of "the connection is bad".
    bool IsConnectionProblem() const;
};

struct BackendSettings {
    std::string baseUrl;  // empty: no backend configured; every call fails as a connection error
    std::string titleId;
};

class BackendClient final : public EngineSystem {
public:
    using Success = std::function<void(const nlohmann::json& data)>;
    using Failure = std::function<void(const BackendError& error)>;

    BackendClient(std::unique_ptr<BackendTransport> transport, BackendSettings settings);
    ~BackendClient() override;

    // The client the game talks through; set while one exists.
    static BackendClient* Current();

    // Sends `call` with `request`; exactly one of the callbacks runs later on
    // the main thread (either may be empty). A non-empty `requestId` goes out
    // as the X-Request-Id header: the server answers a repeat of the same
    // request under the same key with the first reply and changes nothing,
    // so a retry must reuse the key. A key that is not 1 to 128 printable
    // ASCII characters without blanks is refused before anything is sent.
    void Call(const std::string& call, nlohmann::json request, Success onSuccess, Failure onFailure,
        const std::string& requestId = {});

    bool HasSession() const { return !sessionTicket_.empty(); }
    void ClearSession() { sessionTicket_.clear(); }
    const BackendSettings& settings() const { return settings_; }
    // Requests sent whose callbacks have not run yet.
    size_t inFlight() const { return inFlight_; }
    // Since the client was made: calls made, and replies delivered as errors.
    uint64_t callsMade() const { return nextId_ - 1; }
    uint64_t errorsDelivered() const { return errorsDelivered_; }

    void DeliverReplies() override;
    // Waits until every request in flight has its reply waiting, at most
    // `seconds`, and puts the waiting replies in the order of their
    // requests: they then run in the next frame's step 2, in that order,
    // whatever the network did. A run with a fixed frame time calls it after
    // each frame to be reproducible. Returns whether every reply came.
    bool WaitUntilAnswered(double seconds);


private:
    struct Finished {
        uint64_t id;
        HttpExchange exchange; // its body already decoded into `reply`
        nlohmann::json reply;  // discarded when the body is not JSON
    };
    struct Pending {
        uint64_t id;
        std::string call;
        Success onSuccess;
        Failure onFailure;
        bool badRequestId = false; // refused before sending
        bool afterBan = false;     // not sent: the account is banned
    };
    void Complete(const Pending& pending, const Finished& done);

    std::unique_ptr<BackendTransport> transport_;
    BackendSettings settings_;
    std::string sessionTicket_;
    // The refusal that banned the account; nothing while no reply said so.
    std::optional<BackendError> ban_;
    uint64_t nextId_ = 1;
    size_t inFlight_ = 0;
    uint64_t errorsDelivered_ = 0;
    std::vector<Pending> pending_;
    // Filled by the transport's thread, drained on the main thread.
    std::shared_ptr<std::mutex> finishedMutex_;
    std::shared_ptr<std::vector<Finished>> finished_;
    // Documents whose callbacks have run, freed on the transport's thread
    // with its next reply: freeing a large one takes milliseconds.
    std::shared_ptr<std::vector<nlohmann::json>> spent_;
    std::vector<Finished> delivering_;
};

} // namespace tk
