#pragma once
// Finding players for the operator: by PlayFabId, or by display name or a
// part of one (compared by the names' folded keys, see DisplayNames).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CallFailure.h"
#include "storage/Database.h"

namespace tk::server {

class PlayerDirectory {
public:
    static constexpr size_t MAX_FOUND = 50;

    struct Found {
        std::string playFabId;
        std::optional<std::string> displayName;
        int64_t createdMs = 0;
    };

    // The player with this PlayFabId; throws CallFailure (AccountNotFound).
    static Caller Find(Database& db, const std::string& playFabId);
    // The player whose id is `text`, then those whose display name holds
    // `text`, at most `limit` in all.
    static std::vector<Found> Search(Database& db, const std::string& text, size_t limit = MAX_FOUND);
};

} // namespace tk::server
