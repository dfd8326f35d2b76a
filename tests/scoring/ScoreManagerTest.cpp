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
        ScoreManager::ScoreUpdated.Unsubscribe(scoreToken);
        ScoreManager::HighscoreUpdated.Unsubscribe(bestToken);
        RunFixture::TearDown();
    }
    // The personal best as the backend confirms it.
    void SetMyBest(int best)
    {
        if (best == 0)
            return;
        PlayfabManager::Instance->ReportScore(best);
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

TEST_F(Scoring, PointsAgainstThePersonalBest)
{
    struct Case {
        int myBest;
        std::vector<int> points;
        int highscoreEvents;
        bool hasNewHighScore;
    };
    // The best only ever rises, so the cases go in rising order.
    const Case cases[] = {
        { 0, { 1, 1, 1 }, 0, true },    // no recorded best: a best but no event
        { 10, { 10 }, 0, false },       // equal is not a new best
        { 10, { 11 }, 1, true },
        { 10, { 11, 1, 1 }, 3, true },  // raised again on every point above
        { 10, { 5, 0 }, 0, false },
    };
    for (const Case& c : cases) {
        Score().Reset();
        SetMyBest(c.myBest);
        Play();
        scores.clear();
        highscores = 0;
        int total = 0;
        std::vector<int> expected;
        for (int p : c.points) {
            Score().AddScore(p);
            expected.push_back(total += p);
        }
        EXPECT_EQ(scores, expected);
        EXPECT_EQ(highscores, c.highscoreEvents) << "best " << c.myBest;
        EXPECT_EQ(Score().HasNewHighScore(), c.hasNewHighScore) << "best " << c.myBest;
        Game().GameOver();
        Game().CleanScene();
    }
}

TEST_F(Scoring, PointsOutsideARunAreDropped)
{
    for (GameState state : { GameState::Prepare, GameState::Paused, GameState::PreGameOver, GameState::GameOver }) {
        Game().SetGameState(state);
        Score().AddScore(3);
        EXPECT_EQ(Score().Score(), 0);
    }
    EXPECT_TRUE(scores.empty());
}

TEST_F(Scoring, OnlyAScoreAboveTheBestIsReported)
{
    struct Case {
        int myBest;
        int score;
        bool sent;
    };
    const Case cases[] = { { 0, 0, false }, { 0, 3, true }, { 10, 10, false }, { 10, 12, true } };
    for (const Case& c : cases) {
        SetMyBest(c.myBest);
        transport->held.clear();
        Score().Reset();
        Play();
        Score().AddScore(c.score);
        Score().ReportScore();
        ASSERT_EQ(transport->held.size(), c.sent ? 1u : 0u) << c.myBest << " " << c.score;
        if (c.sent) {
            EXPECT_EQ(transport->held[0].exchange.url, "http://backend.test/Client/UpdatePlayerStatistics");
            auto stat = transport->held[0].request()["Statistics"][0];
            EXPECT_EQ(stat["StatisticName"], "rank");
            EXPECT_EQ(stat["Value"], c.score);
        }
        transport->held.clear();
        Game().GameOver();
        transport->held.clear();
        Game().CleanScene();
    }
}

} // namespace tk::test
