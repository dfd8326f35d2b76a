/*
 * Finds, creates, updates and deletes player rows, and answers sign-ins and account queries from
 * them. A sign-in hashes the custom id, finds or creates the row, checks for a ban and only then
 * issues a session ticket; Authenticate later turns that ticket into the Caller that the profile,
 * account and display name calls take. Sign-in ids are stored and looked up only through
 * Schema::SignInIdHash, and display names are matched through DisplayNames::Key. Refusals leave as
 * CallFailure, while Delete works on a connection its caller supplies.
 */
#include "Accounts.h"

#include "Bans.h"
#include "DisplayNames.h"
#include "Secrets.h"
#include "SessionTickets.h"
#include "storage/Schema.h"

namespace tk::server {

using wire::ErrorCode;

Accounts::Accounts(DatabasePool& pool, const TitleConfig& title, Clock clock)
    : pool_(pool)
    , title_(title)
    , clock_(std::move(clock))
{
}

// The comparison is exact, including letter case. Both sign-in calls run it before anything else,
// so a wrong title costs no database work.
void Accounts::CheckTitle(const std::string& titleId) const
{
    if (titleId != title_.titleId)
        throw CallFailure(ErrorCode::InvalidTitleId, "This server does not serve the title \"" + titleId + "\"");
}

// Returns the row id and hands the public id back through playFabId. It uses the caller's
// connection, so the new row and its balances are written within the same pool_.Run as the lookup
// that found no account. Neither last_login_ms nor a display name is set here.
int64_t Accounts::CreatePlayer(Database& db, const std::string& customId, bool tester, std::string& playFabId)
{
    playFabId = Secrets::RandomId();
    auto insert = db.Prepare("INSERT INTO players (playfab_id, custom_id_hash, is_tester, created_ms) "
                             "VALUES (?, ?, ?, ?) RETURNING id");
    insert->Bind(1, playFabId).Bind(2, Schema::SignInIdHash(customId)).Bind(3, tester ? 1 : 0).Bind(4, clock_());
    // One Step performs the insert and yields the RETURNING row. The id has to be read from that
    // row before Reset gives it up.
    insert->Step();
    int64_t id = insert->Int(0);
    insert->Reset();
    // Each configured currency gets a row, even when its initial balance is 0: a title with two
    // currencies leaves a new player with two balance rows.
    for (const auto& currency : title_.currencies) {
        auto balance = db.Prepare("INSERT INTO balances (player_id, currency, amount) VALUES (?, ?, ?)");
        balance->Bind(1, id).Bind(2, currency.code).Bind(3, currency.initialBalance).Run();
    }
    return id;
}

wire::LoginResult Accounts::LoginWithCustomId(const wire::LoginWithCustomIdRequest& request)
{
    CheckTitle(request.titleId);
    // One clock reading serves the ban check, the stored login time and the ticket, so they agree
    // with each other.
    const int64_t now = clock_();
    return pool_.Run([&](Database& db) {
        wire::LoginResult result;
        int64_t id = 0;
        {
            // The inner block ends this statement before the same connection goes on to write.
            auto find = db.Prepare("SELECT id, playfab_id, last_login_ms FROM players WHERE custom_id_hash = ?");
            find->Bind(1, Schema::SignInIdHash(request.customId));
            if (find->Step()) {
                id = find->Int(0);
                result.playFabId = find->Text(1);
                // This is read before the UPDATE below replaces it, so the reply carries the
                // previous sign-in, not the current one. It stays unset for an account that has
                // never signed in, such as one fresh from AddTester.
                if (!find->IsNull(2))
                    result.lastLoginTime = Clocks::IsoTime(find->Int(2));
            }
        }
        // Zero means that the lookup found no row, which relies on no player having the id 0.
        if (id == 0) {
            if (!request.createAccount)
                throw CallFailure(ErrorCode::AccountNotFound, "User not found");
            // Length is counted in code points, not bytes: four Hangul syllables take 12 bytes of
            // UTF-8 but count as 4. The minimum applies only to creating an account, so a shorter
            // name made by AddTester can still sign in.
            if (wire::CodePointCount(request.customId) < static_cast<size_t>(title_.limits.minCreatedCustomIdLength))
                throw CallFailure(wire::WireError::InvalidParam("CustomId",
                    "must be at least " + std::to_string(title_.limits.minCreatedCustomIdLength)
                        + " characters long to create an account (limits.minCreatedCustomIdLength)"));
            id = CreatePlayer(db, request.customId, false, result.playFabId);
            result.newlyCreated = true;
        }
        // The ban check comes before both writes below, so a refused player gets no ticket and
        // last_login_ms keeps its old value.
        if (auto ban = Bans::Active(db, id, now))
            throw Bans::Refusal(*ban);
        db.Prepare("UPDATE players SET last_login_ms = ? WHERE id = ?")->Bind(1, now).Bind(2, id).Run();
        result.sessionTicket = SessionTickets::Issue(db, id, now, title_.limits.sessionTicketHours * Clocks::HOUR_MS);
        return result;
    });
}

wire::LoginResult Accounts::LoginWithGoogleAccount(const wire::LoginWithGoogleAccountRequest& request)
{
    // A wrong title is reported as InvalidTitleId, ahead of the refusal that every other request
    // gets here.
    CheckTitle(request.titleId);
    throw CallFailure(ErrorCode::InvalidGoogleToken,
        "This server has no Google verifier configured and cannot accept a Google sign-in");
}

Caller Accounts::Authenticate(const std::string& ticket)
{
    DatabasePool::Lease db(pool_);
    return SessionTickets::Verify(*db, ticket, clock_());
}

wire::GetPlayerProfileResult Accounts::GetPlayerProfile(const Caller& caller, const wire::GetPlayerProfileRequest& request)
{
    DatabasePool::Lease db(pool_);
    auto query = db->Prepare("SELECT playfab_id, display_name FROM players WHERE playfab_id = ?");
    // Without a PlayFabId in the request the caller's own profile is returned. With one, it may be
    // any player's.
    query->Bind(1, request.playFabId.value_or(caller.playFabId));
    if (!query->Step())
        throw CallFailure(ErrorCode::AccountNotFound, "No player has this PlayFabId");
    wire::GetPlayerProfileResult result;
    result.playerProfile.playerId = query->Text(0);
    result.playerProfile.titleId = title_.titleId;
    if (!query->IsNull(1))
        result.playerProfile.displayName = query->Text(1);
    return result;
}

wire::GetAccountInfoResult Accounts::GetAccountInfo(const Caller& caller, const wire::GetAccountInfoRequest& request)
{
    // Each selector given adds an entry, but one entry alone is no error. PlayFabId with Email
    // makes two, so the call is refused and the reply names both fields; only TitleDisplayName
    // makes one, and the call goes on.
    wire::FieldErrors given;
    for (auto [name, field] : { std::pair { "PlayFabId", &request.playFabId }, { "Username", &request.username },
             { "Email", &request.email }, { "TitleDisplayName", &request.titleDisplayName } })
        if (*field)
            given[name].push_back("is one of several selectors; give at most one");
    if (given.size() > 1)
        throw CallFailure(wire::WireError::InvalidParams(given));
    // Accounts here have neither user names nor e-mail addresses.
    if (request.username || request.email)
        throw CallFailure(ErrorCode::AccountNotFound, "User not found");

    DatabasePool::Lease db(pool_);
    // Both queries select the same columns in the same order, because the code below reads either
    // result by position.
    auto query = request.titleDisplayName
        ? db->Prepare("SELECT playfab_id, created_ms, display_name FROM players WHERE display_name_key = ?")
        : db->Prepare("SELECT playfab_id, created_ms, display_name FROM players WHERE playfab_id = ?");
    // A display name is looked up by its key, so spellings that share a key find the same player.
    // With no selector at all, the caller's own account is used.
    query->Bind(1, request.titleDisplayName ? DisplayNames::Key(*request.titleDisplayName)
                                            : request.playFabId.value_or(caller.playFabId));
    if (!query->Step())
        throw CallFailure(ErrorCode::AccountNotFound, "User not found");
    wire::GetAccountInfoResult result;
    auto& info = result.accountInfo;
    info.playFabId = query->Text(0);
    info.created = Clocks::IsoTime(query->Int(1));
    info.titleInfo.created = info.created;
    if (!query->IsNull(2))
        info.titleInfo.displayName = query->Text(2);
    // No CustomIdInfo: the server keeps sign-in ids only as hashes, and a
    // ticket does not prove which id it was signed in with.
    return result;
}

// Checks the form of the name first, outside the database, then checks that it is free and writes
// it within one RunForPlayer.
wire::UpdateUserTitleDisplayNameResult Accounts::UpdateDisplayName(const Caller& caller,
    const wire::UpdateUserTitleDisplayNameRequest& request)
{
    const auto& limits = title_.limits;
    if (auto problem = DisplayNames::Problem(request.displayName, limits.displayNameMinLength, limits.displayNameMaxLength))
        throw CallFailure(wire::WireError::InvalidParam("DisplayName", *problem));
    const std::string key = DisplayNames::Key(request.displayName);
    pool_.RunForPlayer(caller.id, [&](Database& db) {
        {
            auto holder = db.Prepare("SELECT id FROM players WHERE display_name_key = ?");
            holder->Bind(1, key);
            // A match on the caller's own row is allowed, so players can send their present name
            // again or change it to a spelling with the same key.
            if (holder->Step() && holder->Int(0) != caller.id)
                throw CallFailure(ErrorCode::NameNotAvailable, "Another player already has this display name");
        }
        // The name and its key must change together: GetAccountInfo searches by the key but
        // returns the name.
        auto update = db.Prepare("UPDATE players SET display_name = ?, display_name_key = ? WHERE id = ?");
        update->Bind(1, request.displayName).Bind(2, key).Bind(3, caller.id).Run();
    });
    return { request.displayName };
}

// The empty Caller is never consulted, because playFabId is set and so value_or does not fall back
// to it.
wire::UserAccountInfo Accounts::UserInfo(const std::string& playFabId)
{
    wire::GetAccountInfoRequest request;
    request.playFabId = playFabId;
    return GetAccountInfo(Caller {}, request).accountInfo;
}

// Only player.id is used. The players row goes last, after the rows that refer to it by player_id,
// and takes the sign-in hash and display name with it, which frees both for another account. A new
// table with a player_id needs its own DELETE here.
void Accounts::Delete(Database& db, const Caller& player)
{
    for (const char* sql : { "DELETE FROM sessions WHERE player_id = ?", "DELETE FROM balances WHERE player_id = ?",
             "DELETE FROM currency_added WHERE player_id = ?", "DELETE FROM items WHERE player_id = ?",
             "DELETE FROM statistics WHERE player_id = ?", "DELETE FROM replies WHERE player_id = ?",
             "DELETE FROM bans WHERE player_id = ?", "DELETE FROM players WHERE id = ?" })
        db.Prepare(sql)->Bind(1, player.id).Run();
}

std::string Accounts::AddTester(const std::string& name)
{
    // The name serves as the sign-in id, not the display name, so it may have from 1 to
    // MAX_ID_LENGTH characters whatever the title's display name limits are.
    if (auto problem = DisplayNames::Problem(name, 1, static_cast<int>(wire::MAX_ID_LENGTH)))
        throw CallFailure(wire::WireError::InvalidParam("name", *problem));
    return pool_.Run([&](Database& db) {
        {
            auto find = db.Prepare("SELECT playfab_id, is_tester FROM players WHERE custom_id_hash = ?");
            find->Bind(1, Schema::SignInIdHash(name));
            if (find->Step()) {
                // Repeating the command with the same name returns the existing tester's id and
                // creates nothing. An account that is not a tester's is never turned into one.
                if (find->Int(1))
                    return find->Text(0);
                throw CallFailure(ErrorCode::InvalidParams, "the name \"" + name + "\" already belongs to a player's account");
            }
        }
        std::string playFabId;
        CreatePlayer(db, name, true, playFabId);
        return playFabId;
    });
}

} // namespace tk::server
