/*
 * Checks how points turn into a score, into score and highscore events, and into a report to the
 * backend. The fixture records both events while a run scene is loaded, and sets the personal best
 * by sending a report and answering it through the scripted transport. Parameterised tests then
 * set a best, switch to Playing and add points, since points added in other states are dropped.
 */
#include <gmock/gmock.h>

#include "flow/GameManager.h"
#include "online/PlayfabManager.h"
#include "scoring/ScoreManager.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::GameState;
using game::PlayfabManager;
using game::ScoreManager;

class Scoring : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(1);
        scoreToken = ScoreManager::ScoreUpdated.Subscribe([this](int s) { scores.push_back(s); });
        bestToken = ScoreManager::HighscoreUpdated.Subscribe([this] { ++highscores; });
    }
    void TearDown() override
    {
        // The events are static and the handlers capture this fixture, so they must be removed
        // before it is destroyed.
        ScoreManager::ScoreUpdated.Unsubscribe(scoreToken);
        ScoreManager::HighscoreUpdated.Unsubscribe(bestToken);
        RunFixture::TearDown();
    }
    // The personal best as the backend confirms it.
    void SetMyBest(int best)
    {
        // Zero stands for a player with no recorded best, so nothing is reported.
        if (best == 0)
            return;
        PlayfabManager::Instance->ReportScore(best);
        // The report just made is the last one held; earlier requests stay unanswered.
        transport->ReplyData(transport->held.size() - 1, nlohmann::json::object());
        backend->DeliverReplies();
        ASSERT_EQ(PlayfabManager::Instance->MyBest(), best);
    }
    // Playing, without letting the runner take its first frame.
    void Play() { Game().SetGameState(GameState::Playing); }
    ScoreManager& Score() { return *ScoreManager::Instance; }

    std::vector<int> scores;
    int highscores = 0;
    EventToken scoreToken, bestToken;
};

// Each row on a fresh run scene, so no row inherits another's personal best.
struct PointsCase {
    int myBest;
    std::vector<int> points;
    int highscoreEvents;
    bool hasNewHighScore;
};

// GoogleTest finds this by its name and prints it for the parameter in failure messages.
void PrintTo(const PointsCase& c, std::ostream* os) { *os << "best " << c.myBest << ", " << c.points.size() << " points"; }

class PointsAgainstTheBest : public Scoring, public ::testing::WithParamInterface<PointsCase> { };

TEST_P(PointsAgainstTheBest, RaiseTheScoreAndTheHighscoreEvents)
{
    const PointsCase& c = GetParam();
    SetMyBest(c.myBest);
    Play();
    // Cleared after the set-up and the state change, so only events from the points below are
    // counted.
    scores.clear();
    highscores = 0;
    int total = 0;
    std::vector<int> expected;
    for (int p : c.points) {
        Score().AddScore(p);
        // The event carries the running total, not the points added: 11, 1, 1 gives 11, 12, 13,
        // all above a best of 10, hence three highscore events. Adding 0 still raises it, so 5, 0
        // gives 5, 5.
        expected.push_back(total += p);
    }
    EXPECT_EQ(scores, expected);
    EXPECT_EQ(highscores, c.highscoreEvents);
    EXPECT_EQ(Score().HasNewHighScore(), c.hasNewHighScore);
}

INSTANTIATE_TEST_SUITE_P(Scoring, PointsAgainstTheBest,
    ::testing::Values(PointsCase { 0, { 1, 1, 1 }, 0, true }, // no recorded best: a best but no event
        PointsCase { 10, { 10 }, 0, false },                  // equal is not a new best
        PointsCase { 10, { 11 }, 1, true },
        PointsCase { 10, { 11, 1, 1 }, 3, true },             // raised again on every point above
        PointsCase { 10, { 5, 0 }, 0, false }));

TEST_F(Scoring, PointsOutsideARunAreDropped)
{
    for (GameState state : { GameState::Prepare, GameState::Paused, GameState::PreGameOver, GameState::GameOver }) {
        Game().SetGameState(state);
        Score().AddScore(3);
        EXPECT_EQ(Score().Score(), 0);
    }
    // Dropped points must not raise the event either, not even with an unchanged score.
    EXPECT_TRUE(scores.empty());
}

struct ReportCase {
    int myBest;
    int score;
    bool sent;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << "best " << c.myBest << ", score " << c.score; }

class ScoreReport : public Scoring, public ::testing::WithParamInterface<ReportCase> { };

TEST_P(ScoreReport, OnlyAScoreAboveTheBestIsSent)
{
    const ReportCase& c = GetParam();
    SetMyBest(c.myBest);
    // Forgets the requests from the set-up, so the count below covers only what ReportScore sends.
    transport->held.clear();
    Play();
    Score().AddScore(c.score);
    Score().ReportScore();
    ASSERT_EQ(transport->held.size(), c.sent ? 1u : 0u);
    if (c.sent) {
        EXPECT_EQ(transport->held[0].exchange.url, "http://backend.test/Client/UpdatePlayerStatistics");
        auto stat = transport->held[0].request()["Statistics"][0];
        EXPECT_EQ(stat["StatisticName"], "rank");
        EXPECT_EQ(stat["Value"], c.score);
    }
}

// A score equal to the best is not sent, and with no recorded best a score of 0 is not sent
// either.
INSTANTIATE_TEST_SUITE_P(Scoring, ScoreReport,
    ::testing::Values(ReportCase { 0, 0, false }, ReportCase { 0, 3, true }, ReportCase { 10, 10, false },
        ReportCase { 10, 12, true }));

} // namespace tk::test
