#pragma once
// The web console's sign-ins. An operator trades a title secret key for a
// session: 32 random bytes in a cookie, of which the database keeps only the
// SHA-256, so every instance behind the proxy knows the session. A session
// ends when it is signed out, when it has been idle too long, when it is too
// old, or when the key it was opened with is revoked.
//
// Each session has its CSRF token: a hash of the session token under a label
// of its own, so it is bound to that session, the page can be given it, and
// it tells nothing of the cookie.

#include <cstdint>
#include <optional>
#include <string>

#include "storage/DatabasePool.h"

namespace tk::server {

class ConsoleSessions {
public:
    static constexpr size_t TOKEN_BYTES = 32;
    static constexpr int64_t IDLE_MS = 30 * 60 * 1000;
    static constexpr int64_t LIFETIME_MS = 12 * 60 * 60 * 1000;

    struct Session {
        std::string keyName;
        std::string csrfToken;
    };

    explicit ConsoleSessions(DatabasePool& pool);

    // A new session for the key `secretKey` (already checked); its token.
    // Sessions past their limits are dropped on the way.
    std::string Open(const std::string& secretKey, int64_t nowMs);
    // The session of `token` as of `nowMs`, its idle time restarted; nothing
    // for a token unknown, malformed, expired or of a revoked key.
    std::optional<Session> Use(const std::string& token, int64_t nowMs);
    void End(const std::string& token);
    static std::string CsrfTokenOf(const std::string& token);

private:
    static bool WellFormed(const std::string& token);
    DatabasePool& pool_;
};

} // namespace tk::server
