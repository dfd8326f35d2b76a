#pragma once
// The backend service over HTTP(S): binds, serves on threads of its own and
// stops cleanly. The executable and the game's embedded backend both run one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "HttpLimits.h"
#include "TitleConfig.h"

namespace tk::server {

struct BackendOptions {
    std::string host = "127.0.0.1";
    int port = 0; // 0: an ephemeral port
    std::string dbPath;
    TitleConfig title;
    std::string tlsCert; // both set: HTTPS
    std::string tlsKey;
    size_t workers = 16;
    // Calls waiting for a worker; past this they are answered "busy".
    size_t queuedCalls = 1024;
    size_t eventThreads = 2;
    HttpLimits http;
    // Addresses (or ADDR/BITS ranges) whose X-Forwarded-For names the client.
    std::vector<std::string> trustedProxies;
    // How long Stop lets the calls under way finish.
    Milliseconds stopGrace { 10000 };
    Clock clock = Clocks::System();
    // The folder of the web console's and the public leaderboard's files
    // (see WebFiles); empty: those pages are not served.
    std::string webDir;
    // One line per request; none: no access log.
    std::function<void(const std::string& line)> accessLog;
};

class BackendServer {
public:
    static constexpr size_t MAX_BODY_BYTES = 64 * 1024;

    // Opens the database, binds and starts serving; nothing and a message in
    // `error` when any of it fails.
    static std::unique_ptr<BackendServer> Start(BackendOptions options, std::string& error);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT" (https with TLS); a wildcard host is given as
    // loopback.
    std::string BaseUrl() const;
    // Stops accepting, lets the calls under way finish and answer (for at
    // most the options' stopGrace), then stops; safe to call twice.
    void Stop();

private:
    struct State;
    explicit BackendServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace tk::server
