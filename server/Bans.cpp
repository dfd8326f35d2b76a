/*
 * Keeps each ban as a row that outlives its effect: lifting one clears its active flag, and expiry
 * is judged against the time passed in when rows are read. A ban is in force while the flag is set
 * and its expiry is null or later than now. Read, Active and BannedPlayers each spell out that
 * test, so a change to it belongs in all three. Add also ends the player's sessions, and Refusal
 * turns a ban into the error for the caller.
 */
#include "Bans.h"

#include <map>

#include "Clock.h"
#include "Secrets.h"
#include "SessionTickets.h"

namespace tk::server {

namespace {

// Read takes these by position, so order and indexes must change together. Queries using them must
// name the tables b and p.
constexpr const char* BAN_COLUMNS = "b.ban_id, p.playfab_id, b.reason, b.created_ms, b.expires_ms, b.active";

// A ban from a row of BAN_COLUMNS.
wire::BanInfo Read(Statement& row, int64_t nowMs)
{
    wire::BanInfo ban;
    ban.banId = row.Text(0);
    ban.playFabId = row.Text(1);
    if (!row.IsNull(2))
        ban.reason = row.Text(2);
    ban.created = Clocks::IsoTime(row.Int(3));
    if (!row.IsNull(4))
        ban.expires = Clocks::IsoTime(row.Int(4));
    // A ban whose expiry equals now is already over.
    ban.active = row.Int(5) != 0 && (row.IsNull(4) || row.Int(4) > nowMs);
    return ban;
}

std::vector<wire::BanInfo> ReadAll(Statement& rows, int64_t nowMs)
{
    std::vector<wire::BanInfo> bans;
    while (rows.Step())
        bans.push_back(Read(rows, nowMs));
    return bans;
}

} // namespace

wire::BanInfo Bans::Add(Database& db, const Caller& player, const wire::BanRequest& request, int64_t nowMs)
{
    const std::string banId = Secrets::RandomId();
    auto insert = db.Prepare(
        "INSERT INTO bans (ban_id, player_id, reason, created_ms, expires_ms, active) VALUES (?, ?, ?, ?, ?, 1)");
    insert->Bind(1, banId).Bind(2, player.id).Bind(4, nowMs);
    if (request.reason)
        insert->Bind(3, *request.reason);
    else
        insert->BindNull(3);
    // Hours are widened to 64 bits before multiplying, as long bans in milliseconds outgrow 32
    // bits: 1000 hours are 3,600,000,000. No duration stores null, a ban without end.
    if (request.durationInHours)
        insert->Bind(5, nowMs + static_cast<int64_t>(*request.durationInHours) * Clocks::HOUR_MS);
    else
        insert->BindNull(5);
    insert->Run();
    // A ticket issued before the ban would otherwise remain after it.
    SessionTickets::EndAll(db, player.id);
    wire::BanInfo ban;
    ban.banId = banId;
    ban.playFabId = player.playFabId;
    ban.reason = request.reason;
    ban.created = Clocks::IsoTime(nowMs);
    if (request.durationInHours)
        ban.expires = Clocks::IsoTime(nowMs + static_cast<int64_t>(*request.durationInHours) * Clocks::HOUR_MS);
    // A ban of no hours ends as it starts.
    ban.active = !request.durationInHours || *request.durationInHours > 0;
    return ban;
}

std::vector<wire::BanInfo> Bans::OfPlayer(Database& db, const Caller& player, int64_t nowMs)
{
    auto rows = db.Prepare(std::string("SELECT ") + BAN_COLUMNS
        + " FROM bans b JOIN players p ON p.id = b.player_id WHERE b.player_id = ? ORDER BY b.id DESC");
    rows->Bind(1, player.id);
    return ReadAll(*rows, nowMs);
}

std::vector<wire::BanInfo> Bans::Revoke(Database& db, const std::vector<std::string>& banIds, int64_t nowMs)
{
    std::vector<wire::BanInfo> revoked;
    for (size_t i = 0; i < banIds.size(); ++i) {
        {
            // The block ends the SELECT before the UPDATE touches the same row. An unknown id
            // throws after earlier ids were updated, so undoing those rests on the caller's
            // transaction.
            auto row = db.Prepare(std::string("SELECT ") + BAN_COLUMNS
                + " FROM bans b JOIN players p ON p.id = b.player_id WHERE b.ban_id = ?");
            row->Bind(1, banIds[i]);
            if (!row->Step())
                throw CallFailure(wire::WireError::InvalidParam("BanIds[" + std::to_string(i) + "]", "names no ban"));
            revoked.push_back(Read(*row, nowMs));
        }
        db.Prepare("UPDATE bans SET active = 0 WHERE ban_id = ?")->Bind(1, banIds[i]).Run();
        // The entry was read before the update and would still show the old flag.
        revoked.back().active = false;
    }
    return revoked;
}

std::vector<wire::BanInfo> Bans::RevokeAll(Database& db, const Caller& player, int64_t nowMs)
{
    std::vector<wire::BanInfo> lifted;
    // Read before the update, which would hide which bans were in force. Only those are returned,
    // though the update also clears the flag of expired ones.
    for (auto& ban : OfPlayer(db, player, nowMs))
        if (ban.active)
            lifted.push_back(std::move(ban));
    db.Prepare("UPDATE bans SET active = 0 WHERE player_id = ?")->Bind(1, player.id).Run();
    for (auto& ban : lifted)
        ban.active = false;
    return lifted;
}

std::optional<wire::BanInfo> Bans::Active(Database& db, int64_t playerId, int64_t nowMs)
{
    // With several bans the one that lasts longest wins: one without end sorts first, then the
    // latest expiry. Of bans ending in 5 and 9 hours, the 9-hour one is returned.
    auto row = db.Prepare(std::string("SELECT ") + BAN_COLUMNS
        + " FROM bans b JOIN players p ON p.id = b.player_id"
          " WHERE b.player_id = ? AND b.active = 1 AND (b.expires_ms IS NULL OR b.expires_ms > ?)"
          " ORDER BY (b.expires_ms IS NULL) DESC, b.expires_ms DESC LIMIT 1");
    row->Bind(1, playerId).Bind(2, nowMs);
    if (!row->Step())
        return std::nullopt;
    return Read(*row, nowMs);
}

std::unordered_set<int64_t> Bans::BannedPlayers(Database& db, int64_t nowMs)
{
    // A player with several bans in force counts once.
    auto rows = db.Prepare("SELECT DISTINCT player_id FROM bans WHERE active = 1 AND (expires_ms IS NULL OR expires_ms > ?)");
    rows->Bind(1, nowMs);
    std::unordered_set<int64_t> players;
    while (rows->Step())
        players.insert(rows->Int(0));
    return players;
}

CallFailure Bans::Refusal(const wire::BanInfo& ban)
{
    wire::WireError error { wire::ErrorCode::AccountBanned, "The account is banned", {}, 0 };
    // The details map the reason to a list holding the expiry time, or "Indefinite" when there is
    // none.
    error.details[ban.reason.value_or("")].push_back(ban.expires.value_or("Indefinite"));
    return CallFailure(std::move(error));
}

} // namespace tk::server
