#pragma once
// The log of what the operator's calls changed: one row per changing call,
// with when, who (a key's name or a console operator), the call, the player
// and the change (a JSON object: balances before and after, item ids, ban
// ids). Rows name the player by PlayFabId, so a deleted account's rows stay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/DatabasePool.h"
#include "wire/JsonFields.h"

namespace tk::server {

class AuditLog {
public:
    static constexpr size_t DEFAULT_PAGE = 100;

    struct Entry {
        int64_t id = 0;
        int64_t atMs = 0;
        std::string actor;
        std::string call;
        std::string playFabId;
        wire::Json change;
    };
    struct Filter {
        std::optional<std::string> playFabId;
        std::optional<std::string> actor;
        size_t limit = DEFAULT_PAGE;
        // Only rows older than this id (the page after one that ended there).
        std::optional<int64_t> before;
    };

    // Writes `entry` (its id is ignored) in the caller's transaction.
    static void Write(Database& db, const Entry& entry);
    // Drops every row of the player (before its deletion is logged).
    static void ForgetPlayer(Database& db, const std::string& playFabId);
    // Newest first.
    static std::vector<Entry> Read(Database& db, const Filter& filter);
    // "2026-12-23T16:15:32.123Z  key-name  Call  PLAYER  {change}"
    static std::string Line(const Entry& entry);
};

} // namespace tk::server
