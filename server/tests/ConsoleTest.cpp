// The web console's endpoints over HTTP: the key exchanged for a session
// cookie, the CSRF token every change needs, the session's limits, and the
// console's changes as the Server calls under the operator's name.

#include "TestCertificate.h"
#include "WebFixture.h"
#include "server/ConsoleSessions.h"
#include "server/SecretKeys.h"
#include "server/Secrets.h"

namespace tk::server::test {

namespace {

// Exercises the web console through real HTTP requests, checking who gets in, what a session may
// do and when it ends. Most tests start with SignIn, whose result carries the cookie that reads
// present and the CSRF token that changes need as well; ConsoleCall makes a change on behalf of
// such a session. Effects are then confirmed by another route, such as the Server calls, the
// player's own ticket or the database itself. Time limits are crossed with AdvanceClock instead of
// waiting, so the order of clock steps and requests within a test matters.
const char* SESSION = "/console/api/session";

WebHeaders WithCookie(const std::string& cookie)
{
    return { { "Cookie", cookie } };
}

} // namespace

class Console : public WebFixture {
protected:
    // This holds for the whole class: a test that has had three keys refused within the window
    // gets 429 on its next sign-in, even with a good key.
    void Configure(TitleConfig& t) override { t.limits.failedLoginsPerAddress = 3; }

    // Asks the Server call directly, so the answer does not depend on the console session being
    // tested. A currency missing from the reply reads as 0.
    int Balance(const std::string& playFabId)
    {
        return Data(Operate("Server/GetUserInventory", { { "PlayFabId", playFabId } }))["VirtualCurrency"].value("GD", 0);
    }
};

TEST_P(Console, ASignInGivesAStrictHttpOnlyCookieKnownToEveryInstance)
{
    const ConsoleSignIn session = SignIn(key);
    ASSERT_EQ(session.reply.status, 200) << session.reply.body;
    EXPECT_EQ(session.reply.json["KeyName"], KEY_NAME);
    EXPECT_EQ(session.reply.json["Title"]["Currency"], "GD");
    // The reply must not echo the secret key anywhere, so the whole body is searched and not just
    // one field.
    EXPECT_EQ(session.reply.body.find(key), std::string::npos);
    const std::string cookie = session.reply.Header("set-cookie");
    // The leading "; " matches an attribute and not part of the cookie's value. The semicolon
    // after /console pins the path exactly, so "/console/api" would not pass.
    for (const char* flag : { "; HttpOnly", "; SameSite=Strict", "; Path=/console;" })
        EXPECT_NE(cookie.find(flag), std::string::npos) << cookie << " lacks " << flag;
    // Browsers may drop a Secure cookie that arrives over plain HTTP, which would leave the
    // operator unable to sign in.
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP: " << cookie;

    WebReply mine = WebGet(Base(), SESSION, WithCookie(session.cookie));
    EXPECT_EQ(mine.status, 200);
    // Asking for the session returns the same CSRF token as the sign-in did, so a reloaded page
    // can go on making changes.
    EXPECT_EQ(mine.json["CsrfToken"], session.csrfToken);
    EXPECT_EQ(WebGet(Base(), SESSION).status, 401);
    EXPECT_EQ(WebGet(Base(), SESSION, WithCookie("tk_console=" + std::string(64, 'a'))).status, 401);
    auto other = StartAnother();
    // The second instance never saw the sign-in, so it can only know the session through the
    // shared database.
    EXPECT_EQ(WebGet(other->BaseUrl(), SESSION, WithCookie(session.cookie)).status, 200);

    // The database holds the token's hash, never the token or the key.
    const std::string token = session.cookie.substr(session.cookie.find('=') + 1);
    DatabasePool::Lease db(*pool);
    auto rows = db->Prepare("SELECT token_hash, key_hash FROM console_sessions");
    ASSERT_TRUE(rows->Step());
    EXPECT_EQ(rows->Text(0), Secrets::Sha256Hex(token));
    EXPECT_NE(rows->Text(1), key);
}

// The revoked key counts towards the limit just as the empty and the made-up ones do.
TEST_P(Console, WrongAndRevokedKeysAreRefusedAndLimitedPerAddress)
{
    const std::string revoked = SecretKeys(*pool).Create("former-staff", clock->load());
    ASSERT_TRUE(SecretKeys(*pool).Revoke("former-staff"));
    // The title allows three refused keys from one address in its window.
    for (const std::string& wrong : { std::string(), std::string("not-a-key"), revoked }) {
        const ConsoleSignIn refused = SignIn(wrong);
        EXPECT_EQ(refused.reply.status, 401) << wrong;
        EXPECT_TRUE(refused.cookie.empty());
    }
    // The correct key is refused as well, so a limited address cannot tell from the status whether
    // a guess was right.
    const ConsoleSignIn limited = SignIn(key);
    EXPECT_EQ(limited.reply.status, 429);
    EXPECT_FALSE(limited.reply.Header("retry-after").empty());
    // Moving on by the whole window leaves the earlier refusals behind. The LL suffix makes the
    // conversion to milliseconds a 64-bit multiplication.
    AdvanceClock(title.limits.failedLoginWindowSeconds * 1000LL);
    EXPECT_EQ(SignIn(key).reply.status, 200);

    // An HTML form on another site can send this content type without a CORS preflight, so the
    // sign-in turns it down even though the key is valid.
    const WebReply notJson = WebPost(Base(), "/console/api/signin", "Key=" + key, {}, "application/x-www-form-urlencoded");
    EXPECT_EQ(notJson.status, 415);
}

TEST_P(Console, RevokingTheKeyEndsItsSessions)
{
    const ConsoleSignIn session = SignIn(key);
    // Shows that the session worked beforehand, so the 401 below can only come from the
    // revocation.
    ASSERT_EQ(WebGet(Base(), SESSION, WithCookie(session.cookie)).status, 200);
    ASSERT_TRUE(SecretKeys(*pool).Revoke(KEY_NAME));
    EXPECT_EQ(WebGet(Base(), SESSION, WithCookie(session.cookie)).status, 401);
}

TEST_P(Console, EveryChangeNeedsTheSessionsOwnCsrfToken)
{
    std::string player;
    NamedPlayer(1, "Minji", player);
    // Both sessions belong to the same key, so the case with the other session's token proves that
    // a token is tied to its session and not to the key.
    const ConsoleSignIn session = SignIn(key), another = SignIn(key);
    const std::string grant = Json({ { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 10 } }).dump();
    const std::string path = "/console/api/Server/AddUserVirtualCurrency";
    struct Case {
        const char* what;
        WebHeaders headers;
        int status;
    };
    // With a valid cookie a bad token gives 403. Without the cookie there is no session to compare
    // the token with, so the answer is 401.
    const Case refused[] = {
        { "no token", WithCookie(session.cookie), 403 },
        { "an empty token", { { "Cookie", session.cookie }, { "X-CSRF-Token", "" } }, 403 },
        { "a wrong token", { { "Cookie", session.cookie }, { "X-CSRF-Token", std::string(64, '0') } }, 403 },
        { "another session's token", { { "Cookie", session.cookie }, { "X-CSRF-Token", another.csrfToken } }, 403 },
        { "the token without the cookie", { { "X-CSRF-Token", session.csrfToken } }, 401 },
    };
    for (const Case& c : refused)
        EXPECT_EQ(WebPost(Base(), path, grant, c.headers).status, c.status) << c.what;
    // Signing out is a change too; otherwise another site could end the operator's session.
    EXPECT_EQ(WebPost(Base(), "/console/api/signout", "{}", WithCookie(session.cookie)).status, 403);
    EXPECT_EQ(Balance(player), 0) << "a refused change changed something";

    // The same grant succeeds once the right token is sent, so the refusals above were not caused
    // by the path or the body.
    const WebReply done = ConsoleCall(session, "Server/AddUserVirtualCurrency",
        { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 10 } });
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(Balance(player), 10);
}

TEST_P(Console, SessionsEndWhenIdleTooOldOrSignedOut)
{
    // Both sessions start at the same moment; only the first is used again before the idle limit,
    // which separates idling from age.
    const ConsoleSignIn kept = SignIn(key), idle = SignIn(key);
    AdvanceClock(ConsoleSessions::IDLE_MS - 1);
    ASSERT_EQ(WebGet(Base(), SESSION, WithCookie(kept.cookie)).status, 200);
    AdvanceClock(1);
    // Exactly IDLE_MS without use is already too long, while the other session was last used 1 ms
    // ago and lives on.
    EXPECT_EQ(WebGet(Base(), SESSION, WithCookie(idle.cookie)).status, 401) << "idle";
    ASSERT_EQ(WebGet(Base(), SESSION, WithCookie(kept.cookie)).status, 200);
    // Used just inside the idle limit, a session lasts to its absolute limit.
    int64_t used = ConsoleSessions::IDLE_MS;
    // Here used is the time since sign-in. With an idle limit of 10 and a lifetime of 25 it goes
    // from 10 to 19 and stops, as 28 would pass the end. The 6 left are under the idle limit, so
    // only the absolute limit can cause the refusal that follows.
    while (used + ConsoleSessions::IDLE_MS - 1 < ConsoleSessions::LIFETIME_MS) {
        AdvanceClock(ConsoleSessions::IDLE_MS - 1);
        used += ConsoleSessions::IDLE_MS - 1;
        ASSERT_EQ(WebGet(Base(), SESSION, WithCookie(kept.cookie)).status, 200) << used << " ms in";
    }
    AdvanceClock(ConsoleSessions::LIFETIME_MS - used);
    EXPECT_EQ(WebGet(Base(), SESSION, WithCookie(kept.cookie)).status, 401) << "past the absolute limit";

    const ConsoleSignIn fresh = SignIn(key);
    const WebReply out = ConsoleCall(fresh, "signout", Json::object());
    EXPECT_EQ(out.status, 200);
    EXPECT_NE(out.Header("set-cookie").find("Max-Age=0"), std::string::npos);
    // Max-Age=0 only asks the browser to forget the cookie. Sending the old one again shows that
    // the server ended the session too.
    EXPECT_EQ(WebGet(Base(), SESSION, WithCookie(fresh.cookie)).status, 401);
}

TEST_P(Console, ItsChangesAreTheServerCallsLoggedAsTheOperator)
{
    std::string player;
    const std::string ticket = NamedPlayer(1, "민지", player);
    const ConsoleSignIn session = SignIn(key);
    const std::string actor = std::string("console:") + KEY_NAME;

    // The query is the percent-encoded UTF-8 of "민", the first syllable of the player's name, so
    // part of a name is enough to find them.
    const WebReply found = WebGet(Base(), "/console/api/players?q=%EB%AF%BC", WithCookie(session.cookie));
    ASSERT_EQ(found.status, 200) << found.body;
    ASSERT_EQ(found.json["Players"].size(), 1u);
    EXPECT_EQ(found.json["Players"][0]["PlayFabId"], player);

    const WebReply granted = ConsoleCall(session, "Server/AddUserVirtualCurrency",
        { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 50 } });
    ASSERT_EQ(granted.status, 200) << granted.body;
    // Read with the player's own ticket, which shows that the grant reached the balance the game
    // sees.
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["VirtualCurrency"]["GD"], 50);
    // The rules are the call's own: no balance below zero.
    const WebReply overdrawn = ConsoleCall(session, "Server/SubtractUserVirtualCurrency",
        { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 51 } });
    EXPECT_EQ(overdrawn.json.value("error", ""), "InsufficientFunds") << overdrawn.body;
    EXPECT_EQ(ConsoleCall(session, "Server/BanUsers", { { "Bans", { { { "PlayFabId", player }, { "Reason", "test" } } } } })
                  .status,
        200);
    EXPECT_EQ(Error(Post("LoginWithCustomID", { { "TitleId", title.titleId }, { "CustomId", DeviceId(1) } })),
        "AccountBanned");
    EXPECT_EQ(ConsoleCall(session, "Client/GetUserInventory", Json::object()).status, 404) << "only Server and Admin calls";

    const WebReply log = WebGet(Base(), "/console/api/audit?actor=console%3A" + std::string(KEY_NAME) + "&player=" + player,
        WithCookie(session.cookie));
    ASSERT_EQ(log.status, 200) << log.body;
    ASSERT_EQ(log.json["Entries"].size(), 2u) << log.body; // newest first; the refusal wrote nothing
    EXPECT_EQ(log.json["Entries"][0]["Call"], "BanUsers");
    const Json& grant = log.json["Entries"][1];
    EXPECT_EQ(grant["Call"], "AddUserVirtualCurrency");
    EXPECT_EQ(grant["Actor"], actor);
    EXPECT_EQ(grant["Change"]["Before"], 0);
    EXPECT_EQ(grant["Change"]["After"], 50);
    // The key's name without its "console:" prefix finds nothing, so the filter does not match
    // parts of an actor.
    EXPECT_EQ(WebGet(Base(), "/console/api/audit?actor=" + std::string(KEY_NAME), WithCookie(session.cookie))
                  .json["Entries"]
                  .size(),
        0u);

    EXPECT_EQ(ConsoleCall(session, "Admin/DeleteMasterPlayerAccount", { { "PlayFabId", player } }).status, 200);
    EXPECT_EQ(Error(Operate("Server/GetUserAccountInfo", { { "PlayFabId", player } })), "AccountNotFound");
    // Deleting the account removes the player's two earlier entries, but the deletion itself stays
    // on record with its operator.
    const Json left = WebGet(Base(), "/console/api/audit?player=" + player, WithCookie(session.cookie)).json["Entries"];
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["Call"], "DeleteMasterPlayerAccount");
    EXPECT_EQ(left[0]["Actor"], actor);
}

TK_ON_EACH_ENGINE(Console);

class ConsoleOverHttps : public WebFixture {
protected:
    // Points the server at a certificate and key in the test's own directory and writes both files
    // there, which turns its address into an https one.
    void ConfigureServer(BackendOptions& options) override
    {
        options.tlsCert = (dir.path / "cert.pem").string();
        options.tlsKey = (dir.path / "key.pem").string();
        WriteCertificate(options.tlsCert, options.tlsKey);
    }
};

TEST_P(ConsoleOverHttps, TheCookieIsSecure)
{
    // A search with rfind from position 0 can only match at the start, so this checks the prefix.
    // Over plain HTTP the flag tested below would rightly be absent.
    ASSERT_EQ(Base().rfind("https://", 0), 0u);
    const ConsoleSignIn session = SignIn(key);
    ASSERT_EQ(session.reply.status, 200) << session.reply.body;
    EXPECT_NE(session.reply.Header("set-cookie").find("; Secure"), std::string::npos);
}

// The test is about the transport and not the database, so one engine is enough.
INSTANTIATE_TEST_SUITE_P(Engines, ConsoleOverHttps, ::testing::Values(Engine::Sqlite), EngineName);

} // namespace tk::server::test
