#pragma once
// The backend service over HTTP(S): binds, serves on a thread of its own and
// stops cleanly. The executable and the game's embedded backend both run one.

#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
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
    size_t queuedConnections = 256;
    Clock clock = Clocks::System();
    // One line per request; none: no access log.
    std::function<void(const std::string& line)> accessLog;
};

class BackendServer {
public:
    static constexpr size_t MAX_BODY_BYTES = 64 * 1024;
    static constexpr int READ_TIMEOUT_SECONDS = 5;
    static constexpr int WRITE_TIMEOUT_SECONDS = 5;
    static constexpr int KEEP_ALIVE_SECONDS = 2;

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
    // Finishes the requests under way and stops; safe to call twice.
    void Stop();

private:
    struct State;
    explicit BackendServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace tk::server
