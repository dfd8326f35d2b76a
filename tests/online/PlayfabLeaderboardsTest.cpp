// The leaderboard calls of PlayfabManager against the scripted backend: what
// they ask for, how the replies move the bests, and what a failure shows.

#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include "support/LeaderboardFixture.h"
#include "support/HeldApart.h"

namespace tk::test {

using game::LeaderboardData;
using game::PlayfabManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

namespace {

// The handlers run whenever the manager raises an event, so a test sees both the value and how
// often it was raised. Both events belong to the PlayfabManager class rather than to one manager,
// which is why the fixture has to hold tokens and give them back.
class Leaderboards : public LeaderboardFixture {
protected:
    void SetUp() override
    {
        LeaderboardFixture::SetUp();
        AddManagers();
        myToken = PlayfabManager::MyBestUpdated.Subscribe([this](int best) { myEvents.push_back(best); });
        worldToken = PlayfabManager::WorldBestUpdated.Subscribe([this](int best) { worldEvents.push_back(best); });
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they must be gone before it is destroyed. A
        // handler left on the static event would write into a dead vector during a later test.
        PlayfabManager::MyBestUpdated.Unsubscribe(myToken);
        PlayfabManager::WorldBestUpdated.Unsubscribe(worldToken);
        LeaderboardFixture::TearDown();
    }
    // Sets the bests as the backend's replies do.
    void SetBests(int myBest, int worldBest)
    {
        // Both reads go out before either is answered, own record first. Replying to index 0 takes
        // that call out of the held list, so the second reply, also to index 0, reaches the world
        // read.
        Manager().GetMyRecord();
        Manager().GetWorldRecord();
        transport->ReplyData(0, LeaderboardReply({ { { "PlayFabId", "ME" }, { "Position", 4 }, { "StatValue", myBest } } }));
        transport->ReplyData(0, LeaderboardReply({ { { "PlayFabId", "P0" }, { "Position", 0 }, { "StatValue", worldBest } } }));
        backend->DeliverReplies();
        ASSERT_EQ(Manager().MyBest(), myBest);
        ASSERT_EQ(Manager().WorldBest(), worldBest);
        // Setting the bests raises events of its own. They are dropped here so that a test sees
        // just what its own call raised.
        myEvents.clear();
        worldEvents.clear();
    }

    // The values passed to each event, in the order raised. An empty list means that the event did
    // not fire.
    std::vector<int> myEvents, worldEvents;
    EventToken myToken, worldToken;
};

TEST_F(Leaderboards, EachCallAsksForTheStatisticTheWayTheBackendExpects)
{
    struct Case {
        const char* name;
        std::function<void(PlayfabManager&)> call;
        const char* backendCall;
        // Compared as a whole JSON value, so an extra or missing field fails the case as surely as
        // a wrong one.
        json request;
    } cases[] = {
        { "own record", [](PlayfabManager& m) { m.GetMyRecord(); }, "GetLeaderboardAroundPlayer",
            { { "StatisticName", "rank" }, { "MaxResultsCount", 1 } } },
        { "world best", [](PlayfabManager& m) { m.GetWorldRecord(); }, "GetLeaderboard",
            { { "StatisticName", "rank" }, { "StartPosition", 0 }, { "MaxResultsCount", 1 } } },
        { "a page", [](PlayfabManager& m) { m.MoreScores(30, [](auto&) { }); }, "GetLeaderboard",
            { { "StatisticName", "rank" }, { "StartPosition", 30 }, { "MaxResultsCount", 10 } } },
        { "a score", [](PlayfabManager& m) { m.ReportScore(77); }, "UpdatePlayerStatistics",
            { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 77 } } } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 below must be this case's call, whatever the previous one left behind.
        transport->held.clear();
        c.call(Manager());
        ASSERT_EQ(transport->held.size(), 1u);
        EXPECT_EQ(CallOf(0), c.backendCall);
        EXPECT_EQ(transport->held[0].request(), c.request);
        // Answered, so that a page's busy state ends before the next call.
        transport->ReplyError(0, 1000, "InvalidParams");
        backend->DeliverReplies();
        // The refusal above puts up a message. It is taken away here because pending messages are
        // shared and would otherwise pile up from case to case.
        Toasts::TakePending();
    }
}

// Replies to one read of a best: the best follows the backend, also down.
struct RecordCase {
    const char* name;
    bool world;                    // GetWorldRecord, else GetMyRecord
    std::optional<int> reply;      // the entry's score; none: an empty list
    std::vector<int> events;       // raised with
    // Separate from the event list because the two are checked apart: an empty reply must produce
    // neither.
    std::optional<int> handedOver; // the callback's score; none: not called
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failed case, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordReads : public Leaderboards, public ::testing::WithParamInterface<RecordCase> { };

// For "own lower", the bests start at 120 and 500, the reply says 80, and the test expects one own
// event with 80, MyBest 80 and WorldBest still 500. A loaded best therefore replaces the old one
// without a comparison, unlike a reported score.
TEST_P(RecordReads, TheBestFollowsTheReplyAndAnEmptyReplyChangesNothing)
{
    const RecordCase& c = GetParam();
    SetBests(120, 500);
    // Stays empty until the callback copies a row into it, which tells "not called" apart from
    // "called with zeros".
    std::optional<LeaderboardData> got;
    auto callback = [&](const LeaderboardData& d) { got = d; };
    c.world ? Manager().GetWorldRecord(callback) : Manager().GetMyRecord(callback);
    json entries = json::array();
    if (c.reply)
        entries.push_back({ { "PlayFabId", "P9" }, { "DisplayName", "민지" }, { "Position", 9 }, { "StatValue", *c.reply } });
    transport->ReplyData(0, LeaderboardReply(entries));
    backend->DeliverReplies();

    EXPECT_EQ(c.world ? worldEvents : myEvents, c.events);
    EXPECT_THAT(c.world ? myEvents : worldEvents, IsEmpty());
    // The condition groups as (world or no reply). "World higher" thus expects MyBest to stay at
    // 120, and "own higher" expects 300.
    EXPECT_EQ(Manager().MyBest(), c.world || !c.reply ? 120 : *c.reply);
    EXPECT_EQ(Manager().WorldBest(), !c.world || !c.reply ? 500 : *c.reply);
    // Fatal on a mismatch, because the checks below read both optionals.
    ASSERT_EQ(got.has_value(), c.handedOver.has_value());
    if (got) {
        EXPECT_EQ(got->Id, "P9");
        EXPECT_EQ(got->DisplayName, "민지");
        EXPECT_EQ(got->Rank, 9);
        EXPECT_EQ(got->Score, *c.handedOver);
    }
    EXPECT_THAT(Toasts::TakePending(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Leaderboards, RecordReads,
    ::testing::Values(RecordCase { "own higher", false, 300, { 300 }, 300 },
        RecordCase { "own lower", false, 80, { 80 }, 80 }, // a reset board moves it down
        RecordCase { "own none", false, std::nullopt, {}, std::nullopt },
        RecordCase { "world higher", true, 900, { 900 }, 900 },
        RecordCase { "world lower", true, 200, { 200 }, 200 },
        RecordCase { "world none", true, std::nullopt, {}, std::nullopt }));

TEST_F(Leaderboards, APageIsHandedOverInOrderAndNoSecondPageGoesOutWhileOneLoads)
{
    std::vector<std::vector<LeaderboardData>> pages;
    auto keep = [&](const std::vector<LeaderboardData>& page) { pages.push_back(page); };
    Manager().MoreScores(20, keep);
    EXPECT_TRUE(Manager().IsLoading());
    Manager().MoreScores(30, keep); // dropped: no request, no callback ever
    ASSERT_THAT(HeldPageStarts(), ElementsAre(20));

    // The page asked for ten rows from 20, but three come back, 20 to 22. A short page is accepted
    // and handed over as it is.
    AnswerReads(23);
    EXPECT_FALSE(Manager().IsLoading());
    ASSERT_EQ(pages.size(), 1u);
    std::vector<int> ranks;
    for (const auto& row : pages[0])
        ranks.push_back(row.Rank);
    EXPECT_THAT(ranks, ElementsAre(20, 21, 22));
    EXPECT_EQ(pages[0][0].DisplayName, "player 20");
    EXPECT_EQ(pages[0][0].Score, 100000 - 200);
    // The page from 30 was dropped, not queued: the end of the first load does not send it.
    EXPECT_TRUE(transport->held.empty());

    Manager().UpdateGold(-1, nullptr, nullptr); // a coin change under way
    // Sets the coin request aside, so that the empty held list below speaks about the page request
    // alone.
    HeldApart change(*transport, *backend);
    // A page asked for during a coin change is dropped like one asked for during another page: no
    // request goes out and the callback does not run.
    Manager().MoreScores(0, keep);
    EXPECT_TRUE(transport->held.empty());
    EXPECT_EQ(pages.size(), 1u);
    // Answers the coin request as well, so that it is not still open when the test ends.
    change.Refuse(1000, "InvalidParams");
}

// With MyBest 120 and WorldBest 500, a confirmed report raises each best
// that it beats, and only those.
struct ConfirmedCase {
    int score;
    std::vector<int> myEvents, worldEvents;
};

void PrintTo(const ConfirmedCase& c, std::ostream* os) { *os << "report " << c.score; }

class ConfirmedReports : public Leaderboards, public ::testing::WithParamInterface<ConfirmedCase> { };

// With 300, MyBest goes from 120 to 300 and WorldBest stays at 500. With 600 both events fire with
// 600, although just one call was made.
TEST_P(ConfirmedReports, RaiseTheBestsTheyBeat)
{
    const ConfirmedCase& c = GetParam();
    SetBests(120, 500);
    Manager().ReportScore(c.score);
    EXPECT_THAT(myEvents, IsEmpty()); // nothing before the backend confirms
    // The confirmation carries no score, so the new bests have to come from the value that was
    // reported.
    transport->ReplyData(0, json::object());
    backend->DeliverReplies();
    EXPECT_EQ(myEvents, c.myEvents);
    EXPECT_EQ(worldEvents, c.worldEvents);
    EXPECT_EQ(Manager().MyBest(), std::max(120, c.score));
    EXPECT_EQ(Manager().WorldBest(), std::max(500, c.score));
    // Only the comparison moves the world best: nothing is read again.
    EXPECT_TRUE(transport->held.empty());
}

// The edges show that the comparison is strict. Reporting 120 equals the own best and raises
// nothing; 500 equals the world best and raises only the own event; 501 raises both.
INSTANTIATE_TEST_SUITE_P(Leaderboards, ConfirmedReports,
    ::testing::Values(ConfirmedCase { 300, { 300 }, {} }, ConfirmedCase { 600, { 600 }, { 600 } },
        ConfirmedCase { 120, {}, {} }, ConfirmedCase { 500, { 500 }, {} }, ConfirmedCase { 501, { 501 }, { 501 } }));

// A failed call shows one message, leaves the bests as they were and never
// leaves IsLoading set; a page's callback does not run.
enum class Failure { Code, Transport, NotJson502, Gateway504, Malformed, TooMany };

struct FailureCase {
    // Also the suffix of the test's name in the last suite, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    int call; // 0 own record, 1 world best, 2 page, 3 report
    Failure failure;
    // Read for Failure::Code alone; the other kinds put 0 here.
    int code;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedCalls : public Leaderboards, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FailedCalls, ShowTheirMessageAndChangeNothing)
{
    const FailureCase& c = GetParam();
    SetBests(120, 500);
    // Set by the callbacks of the two record reads too, not just by that of the page. Reports take
    // no callback.
    bool pageArrived = false;
    switch (c.call) {
    case 0: Manager().GetMyRecord([&](auto&) { pageArrived = true; }); break;
    case 1: Manager().GetWorldRecord([&](auto&) { pageArrived = true; }); break;
    case 2: Manager().MoreScores(0, [&](auto&) { pageArrived = true; }); break;
    // 9000 beats both bests, so a report that moved them before or despite the failure would show
    // in the checks below.
    default: Manager().ReportScore(9000);
    }
    ASSERT_EQ(transport->held.size(), 1u);
    switch (c.failure) {
    case Failure::Code: transport->ReplyError(0, c.code, "Refused"); break;
    case Failure::Transport: transport->FailTransport(0); break;
    case Failure::NotJson502: transport->Reply(0, 502, "<html>Bad Gateway</html>"); break;
    case Failure::Gateway504:
        // The body is well-formed JSON with an error code of its own, yet the report case expects
        // the same connection message as a lost connection, not the one for other codes.
        transport->Reply(0, 504, json { { "code", 504 }, { "error", "InternalServerError" }, { "errorCode", 1110 } }.dump());
        break;
    case Failure::Malformed:
        transport->ReplyData(0, LeaderboardReply({ { { "PlayFabId", "P0" }, { "StatValue", 5 } } })); // no Position
        break;
    case Failure::TooMany: {
        // Eleven rows where ten were asked for. The page is refused as a whole rather than cut to
        // ten, so the callback does not run.
        json entries = json::array();
        for (int p = 0; p < 11; ++p)
            entries.push_back(WorldEntry(p));
        transport->ReplyData(0, LeaderboardReply(entries));
        break;
    }
    }
    backend->DeliverReplies();
    // Exactly one message: a second toast for the same failure would fail here.
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(c.message));
    EXPECT_FALSE(pageArrived);
    EXPECT_FALSE(Manager().IsLoading());
    EXPECT_EQ(Manager().MyBest(), 120);
    EXPECT_EQ(Manager().WorldBest(), 500);
    EXPECT_THAT(myEvents, IsEmpty());
    EXPECT_THAT(worldEvents, IsEmpty());
}

// Spelled out instead of looked up, so a change of wording has to be made here too.
constexpr const char* MY = "내 기록을 불러오는데 실패했습니다.";
constexpr const char* WORLD = "세계 기록을 불러오는데 실패했습니다.";
constexpr const char* PAGE = "리더보드를 불러오는데 실패했습니다.";
constexpr const char* BAD = "접속이 불량합니다.";

// A failed read shows the message of its kind whatever the cause, while a report picks its message
// by the code. Code 1001 gives the world message for a world read but the account message for a
// report, and a report refused with 1000 gets the general one.
INSTANTIATE_TEST_SUITE_P(Leaderboards, FailedCalls,
    ::testing::Values(FailureCase { "own_refused", 0, Failure::Code, 1000, MY },
        FailureCase { "own_malformed", 0, Failure::Malformed, 0, MY },
        FailureCase { "own_offline", 0, Failure::Transport, 0, MY },
        FailureCase { "world_refused", 1, Failure::Code, 1001, WORLD },
        FailureCase { "world_malformed", 1, Failure::Malformed, 0, WORLD },
        FailureCase { "world_unavailable", 1, Failure::Code, 1127, WORLD },
        FailureCase { "page_refused", 2, Failure::Code, 1130, PAGE },
        FailureCase { "page_malformed", 2, Failure::Malformed, 0, PAGE },
        FailureCase { "page_longer_than_asked", 2, Failure::TooMany, 0, PAGE },
        FailureCase { "page_unavailable", 2, Failure::Code, 1123, PAGE },
        FailureCase { "page_bad_gateway", 2, Failure::NotJson502, 0, PAGE },
        FailureCase { "report_account", 3, Failure::Code, 1001, "계정 로그인이 제대로 되지 않았습니다. 재로그인해주세요" },
        FailureCase { "report_not_enabled", 3, Failure::Code, 1082, "서버에서 접근을 허용하지 않았습니다. 관리자에게 문의해주세요" },
        FailureCase { "report_name_conflict", 3, Failure::Code, 1196, "데이터 이름이 충돌합니다. 관리자에게 문의해주세요" },
        FailureCase { "report_count_limit", 3, Failure::Code, 1203, "데이터 한도를 넘었습니다. 관리자에게 문의해주세요" },
        FailureCase { "report_duplicate", 3, Failure::Code, 1253, "이미 존재하는 데이터입니다. 관리자에게 문의해주세요" },
        FailureCase { "report_other", 3, Failure::Code, 1000, "알 수 없는 오류가 발생했습니다. 관리자에게 문의해주세요" },
        FailureCase { "report_offline", 3, Failure::Transport, 0, BAD },
        FailureCase { "report_gateway_timeout", 3, Failure::Gateway504, 0, BAD }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace tk::test
