#pragma once
// Bans: a player banned cannot sign in, holds no ticket, and is off every
// leaderboard until the ban is revoked or its time ends. A ban is active
// while its flag is set and its end (if it has one) is still ahead, so a
// temporary ban ends by itself with nobody writing anything.
//
// Everything here works inside the caller's transaction.

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "CallFailure.h"
#include "storage/Database.h"
#include "wire/OperatorMessages.h"

namespace tk::server {

class Bans {
public:
    // Bans `player` and ends its tickets.
    static wire::BanInfo Add(Database& db, const Caller& player, const wire::BanRequest& request, int64_t nowMs);
    // Every ban of the player, newest first.
    static std::vector<wire::BanInfo> OfPlayer(Database& db, const Caller& player, int64_t nowMs);
    // Lifts the bans named; throws CallFailure (InvalidParams) naming an
    // unknown one, and changes nothing then.
    static std::vector<wire::BanInfo> Revoke(Database& db, const std::vector<std::string>& banIds, int64_t nowMs);
    // Lifts every active ban of the player; the ones lifted.
    static std::vector<wire::BanInfo> RevokeAll(Database& db, const Caller& player, int64_t nowMs);
    // The active ban that lasts longest, if any (one without an end first).
    static std::optional<wire::BanInfo> Active(Database& db, int64_t playerId, int64_t nowMs);
    // The rows of every player with an active ban.
    static std::unordered_set<int64_t> BannedPlayers(Database& db, int64_t nowMs);
    // The refusal a banned player's sign-in gets: the reason and the end
    // (or "Indefinite") in its details.
    static CallFailure Refusal(const wire::BanInfo& ban);
};

} // namespace tk::server
