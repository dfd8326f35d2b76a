// The operator's console in the browser against a real server: what the
// operator does there reaches the game's own calls, the key stays out of
// the page, a change without the session's CSRF token is refused, and a
// hostile display name stays text.

#include <gmock/gmock.h>

#include "PagesFixture.h"

namespace tk::browser {

using server::test::HttpReply;
using server::test::Json;

namespace {

// The balance the game reads with its own GetUserInventory.
int GameBalance(OperatedServer& server, const OperatedServer::Player& player)
{
    HttpReply inventory = server.Call("GetUserInventory", Json::object(), player.ticket);
    EXPECT_EQ(inventory.status, 200) << inventory.body.dump();
    return inventory.body.value(Json::json_pointer("/data/VirtualCurrency/GD"), -1);
}

} // namespace

class ConsolePage : public PagesTest {
protected:
    // Finds the player by `query` and waits for the player's page.
    void OpenPlayer(const std::string& query, const std::string& playFabId)
    {
        WebDriver& browser = Browser();
        browser.Click(browser.Find("#tab-players"));
        const std::string field = browser.Find("#search-field");
        browser.Clear(field);
        browser.SendKeys(field, query);
        browser.Click(browser.Find("#search-button"));
        ASSERT_TRUE(WaitForText("player-id", playFabId)) << browser.Text(browser.Find("#search-results"));
    }
    bool ActiveBans() { return Browser().TryFind("#player-bans li.ban.active").has_value(); }
};

TEST_F(ConsolePage, AGrantABanAndItsLiftingReachTheGamesOwnCalls)
{
    OperatedServer::Player player = Server().NewPlayer(server::test::DeviceId(1), "Grantee");
    ASSERT_FALSE(player.ticket.empty()) << Server().Error();
    ASSERT_EQ(GameBalance(Server(), player), 0);
    SignInToConsole();
    if (HasFatalFailure())
        return;
    WebDriver& browser = Browser();
    // The key went to the server once: nothing of it stays in the page, its
    // storage or a cookie the page can read.
    const Json kept = browser.Execute("return [document.documentElement.outerHTML, document.cookie,"
                                      " JSON.stringify(localStorage), JSON.stringify(sessionStorage),"
                                      " document.getElementById('signin-key').value];");
    for (const Json& place : kept)
        EXPECT_EQ(place.get<std::string>().find(Server().SecretKey()), std::string::npos);
    EXPECT_EQ(kept[1].get<std::string>().find("tk_console"), std::string::npos);

    OpenPlayer("rante", player.playFabId); // part of the name
    browser.SendKeys(browser.Find("#coins-amount"), "50");
    browser.Click(browser.Find("#coins-grant-button"));
    EXPECT_TRUE(WaitForText("player-balance", "50")) << browser.Text(browser.Find("#player-message"));
    EXPECT_EQ(GameBalance(Server(), player), 50);
    KeepScreenshot("console-player-1280x800");

    browser.SendKeys(browser.Find("#ban-reason"), "cheating");
    browser.Click(browser.Find("#ban-button"));
    EXPECT_TRUE(browser.WaitUntil("return !!document.querySelector('#player-bans li.ban.active');"))
        << browser.Text(browser.Find("#player-message"));
    HttpReply refused = Server().SignIn(player.customId);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("errorCode", 0), 1002) << refused.body.dump();

    browser.Click(browser.Find("#unban-button"));
    EXPECT_TRUE(browser.WaitUntil("return !document.querySelector('#player-bans li.ban.active');"));
    EXPECT_EQ(Server().SignIn(player.customId).status, 200);
}

TEST_F(ConsolePage, AChangeWithoutTheSessionsCsrfTokenIsRefused)
{
    OperatedServer::Player player = Server().NewPlayer(server::test::DeviceId(2), "Forged");
    ASSERT_FALSE(player.ticket.empty()) << Server().Error();
    SignInToConsole();
    if (HasFatalFailure())
        return;
    // From the signed-in page itself, with its session cookie: without the
    // token, and with a made-up one.
    const Json statuses = Browser().ExecuteAsync(R"(
        const [playFabId, done] = arguments;
        const body = JSON.stringify({ PlayFabId: playFabId, VirtualCurrency: 'GD', Amount: 7 });
        const send = (headers) => fetch('/console/api/Server/AddUserVirtualCurrency',
            { method: 'POST', credentials: 'same-origin', headers, body }).then((r) => r.status);
        Promise.all([send({ 'Content-Type': 'application/json' }),
                     send({ 'Content-Type': 'application/json', 'X-CSRF-Token': 'made-up' })])
            .then(done, (e) => done(String(e)));)",
        { player.playFabId });
    EXPECT_EQ(statuses, Json({ 403, 403 }));
    EXPECT_EQ(GameBalance(Server(), player), 0);
}

TEST_F(ConsolePage, AHostileDisplayNameShowsAsTextAndRunsNothing)
{
    const std::string name = "<img src=x onerror=alert(1)>";
    OperatedServer::Player player = Server().NewPlayer(server::test::DeviceId(3), name);
    ASSERT_FALSE(player.ticket.empty()) << Server().Error();
    Server().ReportScore(player, 4321);
    SignInToConsole();
    if (HasFatalFailure())
        return;
    WebDriver& browser = Browser();
    OpenPlayer("<img", player.playFabId);
    EXPECT_EQ(browser.Text(browser.Find("#player-name")), name);
    EXPECT_EQ(browser.Text(browser.Find("#search-results .search-result .name")), name);

    browser.Click(browser.Find("#tab-board"));
    ASSERT_TRUE(browser.WaitUntil("return document.querySelectorAll('#board-rows tr').length > 0;"));
    EXPECT_THAT(browser.Text(browser.Find("#board-rows")), ::testing::HasSubstr(name));
    EXPECT_EQ(Images(), 0);
    EXPECT_FALSE(Alerted());
}

} // namespace tk::browser
