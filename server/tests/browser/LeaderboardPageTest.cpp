// The public leaderboard in the browser against a real server: hostile and
// long display names show as text, and the page is kept as screenshots on a
// phone and on a desktop for a person to look at.

#include <gmock/gmock.h>

#include "PagesFixture.h"

namespace tk::browser {

class LeaderboardPage : public PagesTest {
protected:
    static void SetUpTestSuite()
    {
        PagesTest::SetUpTestSuite();
        // A board of 25 players (more than a page), the hostile name among
        // them and a long Korean one, made before the page's cache first
        // fills.
        const char* names[] = { HOSTILE_NAME, "가나다라마바사아자차카타파하가나다라마바사아자", "Tumbler" };
        for (int n = 0; n < 25; ++n) {
            const std::string name = n < 3 ? names[n] : "Runner " + std::to_string(n);
            OperatedServer::Player player = Server().NewPlayer(server::test::DeviceId(100 + n), name);
            if (!player.ticket.empty())
                Server().ReportScore(player, 10000 - n * 37);
        }
    }
    static constexpr const char* HOSTILE_NAME = "<img src=x onerror=alert(1)>";

    void OpenBoard()
    {
        Browser().Navigate(Server().Url("/leaderboard"));
        ASSERT_TRUE(Browser().WaitUntil("return document.querySelectorAll('#board-rows tr.board-row').length === 20;"))
            << Browser().Text(Browser().Find("#board-status"));
    }
};

TEST_F(LeaderboardPage, AHostileNameShowsAsTextAndRunsNothing)
{
    OpenBoard();
    if (HasFatalFailure())
        return;
    WebDriver& browser = Browser();
    EXPECT_EQ(browser.Text(browser.Find("#board-rows tr.board-row:first-child td.name")), HOSTILE_NAME);
    browser.SendKeys(browser.Find("#search-field"), "<img");
    browser.Click(browser.Find("#search-button"));
    ASSERT_TRUE(browser.WaitUntil("return document.querySelectorAll('#search-rows tr.search-row').length === 1;"))
        << browser.Text(browser.Find("#search-status"));
    EXPECT_EQ(browser.Text(browser.Find("#search-rows tr.search-row td.name")), HOSTILE_NAME);
    EXPECT_EQ(Images(), 0);
    EXPECT_FALSE(Alerted());
}

struct Viewport {
    int width;
    int height;
};

class LeaderboardPageAt : public LeaderboardPage, public ::testing::WithParamInterface<Viewport> { };

TEST_P(LeaderboardPageAt, FitsTheWindowAndIsKeptAsAScreenshot)
{
    Browser().SetViewport(GetParam().width, GetParam().height);
    OpenBoard();
    if (HasFatalFailure())
        return;
    // Nothing wider than the window: no sideways scrolling to read a row.
    EXPECT_LE(Browser().Execute("return document.documentElement.scrollWidth;").get<int>(), GetParam().width);
    const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    KeepScreenshot("leaderboard-" + size);
    // The same in Korean, chosen in the page.
    WebDriver& browser = Browser();
    const std::string title = browser.Text(browser.Find("h1"));
    browser.Click(browser.Find("#language option[value=ko]"));
    EXPECT_TRUE(browser.WaitUntil("return document.querySelector('h1').textContent !== arguments[0];", { title }));
    EXPECT_LE(browser.Execute("return document.documentElement.scrollWidth;").get<int>(), GetParam().width);
    KeepScreenshot("leaderboard-" + size + "-ko");
    browser.Click(browser.Find("#language option[value=en]"));
}

INSTANTIATE_TEST_SUITE_P(Windows, LeaderboardPageAt, ::testing::Values(Viewport { 360, 740 }, Viewport { 1280, 800 }),
    [](const ::testing::TestParamInfo<Viewport>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace tk::browser
