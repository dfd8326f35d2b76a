#pragma once
// The Server and Admin calls: what an operator's tools do to a player's
// account with a title secret key. Every call that changes something writes
// its row of the audit log in the same transaction as the change, naming
// `actor` (the key's name or the console's operator).

#include <optional>
#include <string>

#include "Accounts.h"
#include "Economy.h"
#include "IdempotentWrites.h"
#include "Leaderboards.h"
#include "wire/OperatorMessages.h"

namespace tk::server {

class OperatorCalls {
public:
    OperatorCalls(DatabasePool& pool, const TitleConfig& title, Clock clock, Accounts& accounts, Economy& economy,
        Leaderboards& leaderboards, IdempotentWrites& writes);

    wire::GetUserAccountInfoResult GetUserAccountInfo(const wire::PlayerRequest& request);
    wire::ServerGetUserInventoryResult GetUserInventory(const wire::PlayerRequest& request);
    // Both go through the idempotency key `requestId`; `body` is the
    // decoded request.
    wire::Json AddCurrency(const std::string& actor, const wire::ServerModifyCurrencyRequest& request,
        const std::optional<std::string>& requestId, const wire::Json& body);
    wire::Json SubtractCurrency(const std::string& actor, const wire::ServerModifyCurrencyRequest& request,
        const std::optional<std::string>& requestId, const wire::Json& body);
    wire::GrantItemsToUserResult GrantItems(const std::string& actor, const wire::GrantItemsToUserRequest& request);
    wire::EmptyResult RevokeItem(const std::string& actor, const wire::RevokeInventoryItemRequest& request);
    wire::GetPlayerStatisticsResult GetStatistics(const wire::GetPlayerStatisticsRequest& request);
    wire::EmptyResult UpdateStatistics(const std::string& actor, const wire::ServerUpdatePlayerStatisticsRequest& request);
    wire::BanDataResult BanUsers(const std::string& actor, const wire::BanUsersRequest& request);
    wire::BanDataResult GetUserBans(const wire::PlayerRequest& request);
    wire::BanDataResult RevokeBans(const std::string& actor, const wire::RevokeBansRequest& request);
    wire::BanDataResult RevokeAllBans(const std::string& actor, const wire::PlayerRequest& request);
    wire::DeleteMasterPlayerAccountResult DeletePlayer(const std::string& actor, const wire::PlayerRequest& request);

private:
    using Change = wire::Json;
    // The player a write acts on, held for the transaction like a player's
    // own writes (DatabasePool::RunForPlayer).
    static Caller Target(Database& db, const std::string& playFabId);
    void Audit(Database& db, const std::string& actor, const char* call, const std::string& playFabId, Change change);
    wire::Json ModifyCurrency(const std::string& actor, const char* call, bool add,
        const wire::ServerModifyCurrencyRequest& request, const std::optional<std::string>& requestId,
        const wire::Json& body);

    DatabasePool& pool_;
    const TitleConfig& title_;
    Clock clock_;
    Accounts& accounts_;
    Economy& economy_;
    Leaderboards& leaderboards_;
    IdempotentWrites& writes_;
};

} // namespace tk::server
