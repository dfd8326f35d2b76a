// Bans: a ban ends the player's tickets, refuses its sign-in with the
// reason and end, takes its scores off every board (on every instance), and
// lifting it or its time running out brings them back.

#include "OperatorFixture.h"

namespace tk::server::test {

// Keeps the ids and tickets of three players in step: player n has tickets[n - 1], so the banned
// one is player 2 with tickets[1]. The tests read the board with tickets[0], which belongs to a
// player who is not banned.
class Bans : public OperatorFixture {
protected:
    // Three players on the board: 300, 200 (the one banned), 100.
    void SetUp() override
    {
        OperatorFixture::SetUp();
        int n = 0;
        for (auto* id : { &top, &banned, &last }) {
            ++n;
            std::string ticket = NewPlayer(n, id);
            // The scores fall as n rises: 400 - 100 * 1 is 300 for top, then 200 for banned and
            // 100 for last. Board order is therefore the order of creation.
            Data(Post("UpdatePlayerStatistics",
                { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 400 - 100 * n } } } } }, ticket));
            tickets.push_back(ticket);
        }
    }
    // Uses the same device id as player n's account, so SignIn(2) is the banned player coming
    // back.
    HttpReply SignIn(int n)
    {
        return Post("LoginWithCustomID", { { "TitleId", title.titleId }, { "CustomId", DeviceId(n) }, { "CreateAccount", true } });
    }
    // Keeps the board's order, so comparing the result checks the ranking as well as who is on it.
    static std::vector<std::string> Ids(const Json& board)
    {
        std::vector<std::string> ids;
        for (const auto& entry : board)
            ids.push_back(entry["PlayFabId"]);
        return ids;
    }
    // Sends a list of one ban and returns its record, from which the tests take BanId and Expires.
    Json Ban(const Json& ban) { return Data(Operate("Server/BanUsers", { { "Bans", { ban } } }))["BanData"][0]; }

    std::string top, banned, last;
    std::vector<std::string> tickets;
};

TEST_P(Bans, ABanEndsTheTicketRefusesSignInAndHidesTheScoresUntilLifted)
{
    auto another = StartAnother(); // the board of a second instance catches up from the database
    ASSERT_TRUE(another);
    const std::vector<std::string> all { top, banned, last };
    EXPECT_EQ(Ids(Board(tickets[0])), all);

    Json ban = Ban({ { "PlayFabId", banned }, { "Reason", "speed hack" } });
    // This ticket was issued before the ban, so the 401 shows that the ban reaches sessions
    // already open.
    HttpReply live = Post("GetUserInventory", Json::object(), tickets[1]);
    EXPECT_EQ(live.status, 401);
    EXPECT_EQ(Error(live), "InvalidSessionTicket");

    HttpReply refused = SignIn(2);
    EXPECT_EQ(Error(refused), "AccountBanned");
    EXPECT_EQ(refused.body["errorCode"], 1002);
    // The details map the reason to a list holding the end of the ban. No DurationInHours was
    // given, so the end reads "Indefinite".
    EXPECT_EQ(refused.body["errorDetails"], (Json { { "speed hack", { "Indefinite" } } }));

    const std::vector<std::string> without { top, last };
    EXPECT_EQ(Ids(Board(tickets[0])), without);
    Json aroundLast = Data(Post("GetLeaderboardAroundPlayer", { { "StatisticName", "rank" }, { "MaxResultsCount", 1 } },
        tickets[2]))["Leaderboard"];
    // Positions count from 0. With the banned player gone, last moves up from 2 to 1, so ranks are
    // closed up and not just hidden.
    EXPECT_EQ(aroundLast[0]["Position"], 1);
    EXPECT_EQ(Ids(PostTo(*another, "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 } }, tickets[0])
                      .body["data"]["Leaderboard"]),
        without);
    // A banned player's score sent meanwhile (through the operator) stays off the board too.
    Data(Operate("Server/UpdatePlayerStatistics",
        { { "PlayFabId", banned }, { "Statistics", { { { "StatisticName", "rank" }, { "Value", 250 } } } } }));
    EXPECT_EQ(Ids(Board(tickets[0])), without);

    Data(Operate("Server/RevokeBans", { { "BanIds", { ban["BanId"] } } }));
    EXPECT_EQ(Ids(Board(tickets[0])), all);
    // The 250 sent during the ban was kept though not shown. It still lies between 300 and 100, so
    // the order in `all` holds.
    EXPECT_EQ(Board(tickets[0])[1]["StatValue"], 250);
    EXPECT_EQ(Ids(PostTo(*another, "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 } }, tickets[0])
                      .body["data"]["Leaderboard"]),
        all);
    Data(SignIn(2));
}

TEST_P(Bans, ATemporaryBanEndsByItself)
{
    Json ban = Ban({ { "PlayFabId", banned }, { "Reason", "rude name" }, { "DurationInHours", 3 } });
    HttpReply refused = SignIn(2);
    EXPECT_EQ(Error(refused), "AccountBanned");
    // The end shown to the player must be the very value the ban call returned.
    EXPECT_EQ(refused.body["errorDetails"], (Json { { "rude name", { ban["Expires"] } } }));
    EXPECT_EQ(Board(tickets[0]).size(), 2u);

    // One second short of the three hours the ban still holds; the 2000 ms added below take the
    // clock one second past its end.
    AdvanceClock(3 * Clocks::HOUR_MS - 1000);
    EXPECT_EQ(Error(SignIn(2)), "AccountBanned");
    AdvanceClock(2000);
    const std::string ticket = Data(SignIn(2))["SessionTicket"];
    EXPECT_EQ(Ids(Board(ticket)), (std::vector<std::string> { top, banned, last }));
    Json bans = Data(Operate("Server/GetUserBans", { { "PlayFabId", banned } }))["BanData"];
    // The expired ban stays in the player's record and is only marked as no longer active.
    EXPECT_FALSE(bans[0]["Active"]);
}

TEST_P(Bans, TheLongestActiveBanIsTheOneShown)
{
    Ban({ { "PlayFabId", banned }, { "Reason", "short" }, { "DurationInHours", 1 } });
    Ban({ { "PlayFabId", banned }, { "Reason", "long" }, { "DurationInHours", 48 } });
    EXPECT_TRUE(Error(SignIn(2)) == "AccountBanned");
    // Both bans are active here, so the reason shown has to be picked by the later end.
    EXPECT_TRUE(SignIn(2).body["errorDetails"].contains("long"));
    AdvanceClock(2 * Clocks::HOUR_MS); // the short one is over, the long one is not
    EXPECT_EQ(Error(SignIn(2)), "AccountBanned");
    Json lifted = Data(Operate("Server/RevokeAllBansForUser", { { "PlayFabId", banned } }))["BanData"];
    // Only the 48-hour ban is lifted and returned: two hours on, the one-hour ban has run out and
    // is not counted.
    ASSERT_EQ(lifted.size(), 1u);
    EXPECT_EQ(lifted[0]["Reason"], "long");
    Data(SignIn(2));
}

TK_ON_EACH_ENGINE(Bans);

} // namespace tk::server::test
