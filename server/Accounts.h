#pragma once
// Accounts, sign-in and display names.

#include <string>

#include "CallFailure.h"
#include "Clock.h"
#include "TitleConfig.h"
#include "storage/DatabasePool.h"
#include "wire/AccountMessages.h"

namespace tk::server {

class Accounts {
public:
    Accounts(DatabasePool& pool, const TitleConfig& title, Clock clock);

    wire::LoginResult LoginWithCustomId(const wire::LoginWithCustomIdRequest& request);
    // No Google verifier can be configured here, so every Google login is
    // refused rather than trusted.
    wire::LoginResult LoginWithGoogleAccount(const wire::LoginWithGoogleAccountRequest& request);
    Caller Authenticate(const std::string& ticket);

    wire::GetPlayerProfileResult GetPlayerProfile(const Caller& caller, const wire::GetPlayerProfileRequest& request);
    wire::GetAccountInfoResult GetAccountInfo(const Caller& caller, const wire::GetAccountInfoRequest& request);
    wire::UpdateUserTitleDisplayNameResult UpdateDisplayName(const Caller& caller,
        const wire::UpdateUserTitleDisplayNameRequest& request);

    // The operator's view of a player's account; throws CallFailure
    // (AccountNotFound).
    wire::UserAccountInfo UserInfo(const std::string& playFabId);
    // Removes the account and everything it holds (sign-in ids, tickets,
    // balances, items, statistics, bans, its display name) in the caller's
    // transaction.
    static void Delete(Database& db, const Caller& player);

    // The operator's command: an account for the typed-name login. Returns
    // its PlayFabId; throws CallFailure when the name cannot be one.
    std::string AddTester(const std::string& name);

private:
    void CheckTitle(const std::string& titleId) const;
    int64_t CreatePlayer(Database& db, const std::string& customId, bool tester, std::string& playFabId);

    DatabasePool& pool_;
    const TitleConfig& title_;
    Clock clock_;
};

} // namespace tk::server
