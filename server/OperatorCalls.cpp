/*
 * Carries out an operator's calls on a player named by PlayFab id: account data, currency, items,
 * statistics, bans and deletion. Reads borrow a connection and leave no audit entry. Writes make
 * the change and its audit entry through the same database handle, so the two stand or fall
 * together. Currency changes also go through IdempotentWrites, which takes the request id and
 * returns the first answer for a repeat.
 */
#include "OperatorCalls.h"

#include "AuditLog.h"
#include "Bans.h"
#include "PlayerDirectory.h"
#include "Secrets.h"

namespace tk::server {

using wire::Json;

OperatorCalls::OperatorCalls(DatabasePool& pool, const TitleConfig& title, Clock clock, Accounts& accounts,
    Economy& economy, Leaderboards& leaderboards, IdempotentWrites& writes)
    : pool_(pool)
    , title_(title)
    , clock_(std::move(clock))
    , accounts_(accounts)
    , economy_(economy)
    , leaderboards_(leaderboards)
    , writes_(writes)
{
}

// Call this inside a write, before reading anything the change depends on. The lock holds off
// other writes that lock the same player, so the values read for the audit entry are still the
// ones being changed.
Caller OperatorCalls::Target(Database& db, const std::string& playFabId)
{
    const Caller player = PlayerDirectory::Find(db, playFabId);
    db.LockPlayer(player.id);
    return player;
}

// Takes the handle of the running write and not one of its own; an entry written over another
// connection could outlive a change that was rolled back.
void OperatorCalls::Audit(Database& db, const std::string& actor, const char* call, const std::string& playFabId,
    Change change)
{
    AuditLog::Write(db, { 0, clock_(), actor, call, playFabId, std::move(change) });
}

wire::GetUserAccountInfoResult OperatorCalls::GetUserAccountInfo(const wire::PlayerRequest& request)
{
    return { accounts_.UserInfo(request.playFabId) };
}

wire::ServerGetUserInventoryResult OperatorCalls::GetUserInventory(const wire::PlayerRequest& request)
{
    // The lease ends with the inner block, before the economy is called without a handle, so this
    // call does not sit on one connection while another may be needed.
    Caller player;
    {
        DatabasePool::Lease db(pool_);
        player = PlayerDirectory::Find(*db, request.playFabId);
    }
    auto inventory = economy_.GetInventory(player);
    return { player.playFabId, std::move(inventory.inventory), std::move(inventory.virtualCurrency) };
}

// Shared by adding and subtracting. The player is looked up first because the write is run and its
// key remembered under the target player, not the operator: the same request id may be used for
// two different players.
Json OperatorCalls::ModifyCurrency(const std::string& actor, const char* call, bool add,
    const wire::ServerModifyCurrencyRequest& request, const std::optional<std::string>& requestId, const Json& body)
{
    Caller player;
    {
        DatabasePool::Lease db(pool_);
        player = PlayerDirectory::Find(*db, request.playFabId);
    }
    wire::ModifyUserVirtualCurrencyRequest change;
    change.virtualCurrency = request.virtualCurrency;
    change.amount = request.amount;
    // The prefixed name is part of the request hash, so a key already used under a different call
    // name is refused. A repeated key returns the stored answer without running this function, so
    // it adds no second audit entry.
    return writes_.Run(player, std::string("Server/") + call, requestId, body, [&](Database& db) {
        auto result = add ? economy_.Credit(db, player, change) : economy_.Subtract(db, player, change);
        // The balance before is worked back from the result: a credit of 50 that leaves 150
        // records 100 as Before.
        Audit(db, actor, call, player.playFabId,
            { { "VirtualCurrency", result.virtualCurrency }, { "Before", result.balance - result.balanceChange },
                { "After", result.balance } });
        return result;
    });
}

Json OperatorCalls::AddCurrency(const std::string& actor, const wire::ServerModifyCurrencyRequest& request,
    const std::optional<std::string>& requestId, const Json& body)
{
    return ModifyCurrency(actor, wire::ServerAddCurrencyRequest::CALL, true, request, requestId, body);
}

Json OperatorCalls::SubtractCurrency(const std::string& actor, const wire::ServerModifyCurrencyRequest& request,
    const std::optional<std::string>& requestId, const Json& body)
{
    return ModifyCurrency(actor, wire::ServerSubtractCurrencyRequest::CALL, false, request, requestId, body);
}

wire::GrantItemsToUserResult OperatorCalls::GrantItems(const std::string& actor, const wire::GrantItemsToUserRequest& request)
{
    return pool_.Run([&](Database& db) {
        const Caller player = Target(db, request.playFabId);
        wire::GrantItemsToUserResult result { economy_.Grant(db, player, request.itemIds) };
        // One request can be granted in part: if two of three items succeed, one entry lists those
        // two under ItemIds and the third under Refused. When every item is refused nothing
        // changed, and no entry is written.
        Json granted = Json::array(), instances = Json::array(), refused = Json::array();
        for (const auto& item : result.itemGrantResults) {
            (item.result ? granted : refused).push_back(item.itemId);
            if (item.itemInstanceId)
                instances.push_back(*item.itemInstanceId);
        }
        if (!granted.empty())
            Audit(db, actor, request.CALL, player.playFabId,
                { { "ItemIds", granted }, { "ItemInstanceIds", instances }, { "Refused", refused } });
        return result;
    });
}

wire::EmptyResult OperatorCalls::RevokeItem(const std::string& actor, const wire::RevokeInventoryItemRequest& request)
{
    pool_.Run([&](Database& db) {
        const Caller player = Target(db, request.playFabId);
        // The item's id comes back from the revocation itself, so the entry can name what was
        // taken as well as the instance.
        const std::string itemId = economy_.RevokeItem(db, player, request.itemInstanceId);
        Audit(db, actor, request.CALL, player.playFabId,
            { { "ItemId", itemId }, { "ItemInstanceId", request.itemInstanceId } });
    });
    return {};
}

wire::GetPlayerStatisticsResult OperatorCalls::GetStatistics(const wire::GetPlayerStatisticsRequest& request)
{
    DatabasePool::Lease db(pool_);
    const Caller player = PlayerDirectory::Find(*db, request.playFabId);
    return { player.playFabId, leaderboards_.Statistics(*db, player, request.statisticNames) };
}

wire::EmptyResult OperatorCalls::UpdateStatistics(const std::string& actor,
    const wire::ServerUpdatePlayerStatisticsRequest& request)
{
    pool_.Run([&](Database& db) {
        const Caller player = Target(db, request.playFabId);
        // The snapshot must be taken before the update and covers all the player's statistics. A
        // statistic set for the first time is thus missing from Before and present in After, and
        // an update that leaves every value as it was writes no entry.
        const auto before = leaderboards_.Statistics(db, player, std::nullopt);
        leaderboards_.UpdateStatistics(db, player, request.statistics);
        Json was = Json::object(), now = Json::object();
        for (const auto& value : before)
            was[value.statisticName] = value.value;
        for (const auto& value : leaderboards_.Statistics(db, player, std::nullopt))
            now[value.statisticName] = value.value;
        if (was != now)
            Audit(db, actor, request.CALL, player.playFabId, { { "Before", was }, { "After", now } });
    });
    return {};
}

wire::BanDataResult OperatorCalls::BanUsers(const std::string& actor, const wire::BanUsersRequest& request)
{
    // Read once, outside the write, so that all bans of the request count from the same moment.
    const int64_t now = clock_();
    return pool_.Run([&](Database& db) {
        wire::BanDataResult result;
        for (const auto& ban : request.bans) {
            const Caller player = Target(db, ban.playFabId);
            result.banData.push_back(Bans::Add(db, player, ban, now));
            // This reference is good only until the next push_back, which may move the vector's
            // elements, so it is taken anew for each ban. An absent reason or expiry is logged as
            // null.
            const auto& made = result.banData.back();
            Audit(db, actor, request.CALL, player.playFabId,
                { { "BanId", made.banId }, { "Reason", made.reason ? Json(*made.reason) : Json() },
                    { "Expires", made.expires ? Json(*made.expires) : Json() } });
        }
        return result;
    });
}

wire::BanDataResult OperatorCalls::GetUserBans(const wire::PlayerRequest& request)
{
    DatabasePool::Lease db(pool_);
    const Caller player = PlayerDirectory::Find(*db, request.playFabId);
    return { Bans::OfPlayer(*db, player, clock_()) };
}

wire::BanDataResult OperatorCalls::RevokeBans(const std::string& actor, const wire::RevokeBansRequest& request)
{
    const int64_t now = clock_();
    return pool_.Run([&](Database& db) {
        // The request names bans, not a player, so no single player is locked here; each revoked
        // ban carries the player its entry belongs to.
        wire::BanDataResult result { Bans::Revoke(db, request.banIds, now) };
        for (const auto& ban : result.banData)
            Audit(db, actor, request.CALL, ban.playFabId, { { "BanIds", Json::array({ ban.banId }) } });
        return result;
    });
}

wire::BanDataResult OperatorCalls::RevokeAllBans(const std::string& actor, const wire::PlayerRequest& request)
{
    const int64_t now = clock_();
    return pool_.Run([&](Database& db) {
        const Caller player = Target(db, request.playFabId);
        wire::BanDataResult result { Bans::RevokeAll(db, player, now) };
        Json ids = Json::array();
        for (const auto& ban : result.banData)
            ids.push_back(ban.banId);
        // All the ids go into one entry, unlike RevokeBans with its entry per ban; a player with
        // nothing to revoke gets none.
        if (!ids.empty())
            Audit(db, actor, wire::RevokeAllBansForUserRequest::CALL, player.playFabId, { { "BanIds", ids } });
        return result;
    });
}

wire::DeleteMasterPlayerAccountResult OperatorCalls::DeletePlayer(const std::string& actor,
    const wire::PlayerRequest& request)
{
    const Caller player = pool_.Run([&](Database& db) {
        const Caller found = Target(db, request.playFabId);
        Accounts::Delete(db, found);
        // Of a deleted player the log keeps only that it was deleted.
        AuditLog::ForgetPlayer(db, found.playFabId);
        // Has to come after ForgetPlayer, which would otherwise clear this entry along with the
        // older ones.
        Audit(db, actor, wire::DeleteMasterPlayerAccountRequest::CALL, found.playFabId, Json::object());
        return found;
    });
    // Done only once the write has returned, so a deletion that fails leaves the player on the
    // boards. The row id is carried out of the write because the player can no longer be looked
    // up.
    leaderboards_.Forget(player.id);
    return { Secrets::RandomId(), { title_.titleId } };
}

} // namespace tk::server
