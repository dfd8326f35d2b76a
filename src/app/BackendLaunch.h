#pragma once
// Which backend the game talks to: by default the bundled server, started
// in-process on loopback with its database in the data directory; with
// --backend URL that server instead; with --backend none, no backend at all
// (every call then fails as a connection error, as it does offline).
//
// The embedded database is the player's alone (mode 0600). One that is
// damaged (cut short, a bad header, a folder or a link at its name) is kept
// aside under a dated name, the player is told in a toast and on stderr, and
// a new one is started: the device id stays, so sign-in makes the account
// anew and the game plays.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tk::server {
class BackendServer;
}

namespace tk::app {

// The server's own header stays out of this one, so only src/app sees it.
struct BackendLaunch {
    BackendLaunch();
    BackendLaunch(BackendLaunch&&) noexcept;
    BackendLaunch& operator=(BackendLaunch&&) noexcept;
    ~BackendLaunch();

    std::unique_ptr<server::BackendServer> embedded; // stops with the launch
    std::string baseUrl; // empty: no backend
};

inline constexpr const char* NO_BACKEND = "none";
inline constexpr const char* EMBEDDED_DATABASE = "backend.db";

// Nothing, with the errors, when the title file of the installation is
// broken. An embedded server that cannot start is not fatal: the game plays
// on without a backend and says why on stderr.
std::optional<BackendLaunch> LaunchBackend(const std::string& backendFlag, const std::string& assetsDir,
    const std::string& dataDir, std::vector<std::string>& errors);

} // namespace tk::app
