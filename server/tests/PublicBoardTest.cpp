// The public leaderboard's data over HTTP: pages of the top 100, a name's
// place, refusals of a bad question, and the few seconds' cache that keeps
// a crowd off the database.

#include "WebFixture.h"
#include "server/PublicBoard.h"

namespace tk::server::test {

namespace {

const char* DATA = "/leaderboard/data";

std::string RunnerName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "runner-%02d", i);
    return name;
}

} // namespace

class PublicBoardData : public WebFixture {
protected:
    // Players "runner-00" .. "runner-NN", the higher number the higher score.
    void Runners(int count)
    {
        for (int i = 0; i < count; ++i) {
            std::string id;
            tickets.push_back(NamedPlayer(i + 1, RunnerName(i), id));
            Score(i, 100 + i);
        }
    }
    void Score(int runner, int value)
    {
        Data(Post("UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", value } } } } },
            tickets.at(static_cast<size_t>(runner))));
    }
    std::vector<std::string> tickets;
};

TEST_P(PublicBoardData, PagesOfTheTopAndRefusalsOfABadQuestion)
{
    Runners(25);
    struct Case {
        std::string query;
        int status;
        size_t rows = 0;
        int firstPosition = 0;
    };
    const Case cases[] = {
        { "", 200, 20, 0 },
        { "?start=20&count=20", 200, 5, 20 },
        { "?start=5&count=3", 200, 3, 5 },
        { "?start=99&count=1", 200, 0 },
        { "?start=-1", 400 },
        { "?start=100", 400 },
        { "?count=0", 400 },
        { "?count=101", 400 },
        { "?start=90&count=20", 400 },
        { "?start=1x", 400 },
        { "?name=", 400 },
        { "?name=" + std::string(PublicBoard::MAX_NAME_BYTES + 1, 'a'), 400 },
    };
    for (const Case& c : cases) {
        const WebReply reply = WebGet(Base(), DATA + c.query);
        ASSERT_EQ(reply.status, c.status) << c.query << ": " << reply.body;
        if (c.status != 200)
            continue;
        const Json& rows = reply.json["Entries"];
        ASSERT_EQ(rows.size(), c.rows) << c.query;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]["Position"], c.firstPosition + static_cast<int>(i)) << c.query;
            EXPECT_FALSE(rows[i].contains("PlayFabId")) << "the public page names no player ids";
        }
        if (!rows.empty()) {
            EXPECT_EQ(rows[0]["DisplayName"], RunnerName(24 - c.firstPosition)) << c.query;
        }
        EXPECT_NE(reply.Header("content-security-policy").find("script-src 'self'"), std::string::npos);
    }
}

TEST_P(PublicBoardData, ANameSearchGivesEachPlayersPlaceOnTheWholeBoard)
{
    Runners(12);
    std::string unranked;
    NamedPlayer(50, "runner-none", unranked); // no score: not on the board
    const WebReply reply = WebGet(Base(), std::string(DATA) + "?name=runner-0");
    ASSERT_EQ(reply.status, 200) << reply.body;
    const Json& rows = reply.json["Entries"];
    ASSERT_EQ(rows.size(), 10u) << reply.body; // runner-00 .. runner-09
    EXPECT_EQ(rows[0]["DisplayName"], "runner-09");
    EXPECT_EQ(rows[0]["Position"], 2); // behind runner-11 and runner-10
    EXPECT_EQ(rows[9]["DisplayName"], "runner-00");
    EXPECT_EQ(rows[9]["Position"], 11);
    EXPECT_EQ(WebGet(Base(), std::string(DATA) + "?name=nobody-like-this").json["Entries"].size(), 0u);
}

TEST_P(PublicBoardData, ACrowdInsideTheCacheWindowCausesOneRead)
{
    Runners(3);
    const WebReply first = WebGet(Base(), DATA);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(first.json["Entries"][0]["DisplayName"], "runner-02");
    // A new leader: any read of the board from here on shows it.
    Score(0, 1000);
    AdvanceClock(PublicBoard::CACHE_MS - 1);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(WebGet(Base(), DATA).body, first.body) << "request " << i << " read the database";
    // Another question is another read, and sees the leader.
    EXPECT_EQ(WebGet(Base(), std::string(DATA) + "?count=3").json["Entries"][0]["DisplayName"], "runner-00");
    AdvanceClock(1);
    EXPECT_EQ(WebGet(Base(), DATA).json["Entries"][0]["DisplayName"], "runner-00");
}

TK_ON_EACH_ENGINE(PublicBoardData);

} // namespace tk::server::test
