// Title secret keys: the only way into the Server and Admin calls, never a
// player's ticket; refused keys are counted per address.

#include "OperatorFixture.h"
#include "server/Secrets.h"
#include "server/SecretKeys.h"

namespace tk::server::test {

class SecretKeyRules : public OperatorFixture {
protected:
    // Room for every refused case of one test before the limit.
    void Configure(TitleConfig& config) override { config.limits.failedLoginsPerAddress = 20; }
};

TEST_P(SecretKeyRules, OnlyALiveKeyOpensTheOperatorCallsAndNeverAsATicket)
{
    std::string player;
    const std::string ticket = NewPlayer(1, &player);
    SecretKeys keys(*pool);
    const std::string revoked = keys.Create("old-tool", clock->load());
    ASSERT_TRUE(keys.Revoke("old-tool"));
    const Json body { { "PlayFabId", player } };
    // Both calls succeed with the fixture's key first, so the refusals below cannot come from the
    // path or the body.
    Data(Operate("Server/GetUserInventory", body));
    Data(Operate("Admin/GetUserAccountInfo", body));

    struct Case {
        const char* what;
        std::string key;
        std::string ticket;
        const char* error;
    };
    // A missing key is NotAuthenticated, a wrong one NotAuthorized. The last case swaps only the
    // final character: a key ending in 0 gets a 1, any other ending gets a 0, so it differs from
    // the real key at the same length.
    const Case cases[] = {
        { "no key", "", "", "NotAuthenticated" },
        { "a player's ticket in X-Authorization", "", ticket, "NotAuthenticated" },
        { "a player's ticket as the key", ticket, "", "NotAuthorized" },
        { "a key never made", Secrets::RandomHex(SecretKeys::KEY_BYTES), "", "NotAuthorized" },
        { "a revoked key", revoked, "", "NotAuthorized" },
        { "the key with a byte changed", key.substr(0, key.size() - 1) + (key.back() == '0' ? "1" : "0"), "",
            "NotAuthorized" },
    };
    // Six cases on two paths make 12 refusals, which stays under the limit of 20 set in Configure;
    // past it the status would be 429 instead of 401.
    for (const Case& c : cases)
        for (const char* path : { "Server/GetUserInventory", "Admin/GetUserAccountInfo" }) {
            HttpReply reply = SendOperator(server->port(), path, body, c.key, std::nullopt, c.ticket);
            EXPECT_EQ(reply.status, 401) << c.what << " " << path;
            EXPECT_EQ(Error(reply), c.error) << c.what << " " << path;
            EXPECT_EQ(reply.body.value("code", 0), 401) << c.what;
        }

    // A key is no ticket, and the game's calls stay the game's.
    HttpReply asTicket = Post("GetUserInventory", Json::object(), key);
    EXPECT_EQ(asTicket.status, 401);
    EXPECT_EQ(Error(asTicket), "InvalidSessionTicket");
}

TEST_P(SecretKeyRules, RefusedKeysAreRateLimitedPerAddress)
{
    const Json body { { "PlayFabId", "0000000000000000" } };
    const int allowed = title.limits.failedLoginsPerAddress;
    // Uses up the whole allowance with wrong keys; the last of them still gets a plain 401.
    for (int i = 0; i < allowed; ++i)
        EXPECT_EQ(SendOperator(server->port(), "Server/GetUserAccountInfo", body, "wrong").status, 401);
    // Sends the right key, so the 429 can only come from the count of earlier refusals.
    HttpReply limited = SendOperator(server->port(), "Server/GetUserAccountInfo", body, key);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(Error(limited), "APIClientRequestRateLimitExceeded");
    EXPECT_FALSE(limited.retryAfter.empty());
    // The window is in seconds and the clock in milliseconds. Stepping the fixture's clock ends
    // the window without real waiting.
    AdvanceClock(title.limits.failedLoginWindowSeconds * 1000LL);
    // AccountNotFound means the key was accepted again and the call got as far as looking up the
    // player.
    EXPECT_EQ(Error(Operate("Server/GetUserAccountInfo", body)), "AccountNotFound");
}

TEST_P(SecretKeyRules, TheDatabaseKeepsOnlyTheHashAndTheName)
{
    auto listed = SecretKeys(*pool).List();
    // The fixture's own key is the only one, since this test creates none.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, KEY_NAME);
    DatabasePool::Lease db(*pool);
    auto rows = db->Prepare("SELECT name, key_hash FROM secret_keys");
    ASSERT_TRUE(rows->Step());
    // Columns count from zero, so Text(1) is key_hash.
    EXPECT_EQ(rows->Text(1), Secrets::Sha256Hex(key));
    EXPECT_EQ(rows->Text(0) + rows->Text(1), std::string(KEY_NAME) + Secrets::Sha256Hex(key));
}

TK_ON_EACH_ENGINE(SecretKeyRules);

} // namespace tk::server::test
