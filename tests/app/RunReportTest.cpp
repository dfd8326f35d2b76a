/*
 * Steps the engine one fixed frame at a time, hands each stepped frame to a run report, and checks
 * the JSON it gives while a run is open and again once it has ended. The fixture loads the run and
 * lets two frames pass first; those are not sampled, so they are missing from the frame count.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/RunReport.h"
#include "flow/GameManager.h"
#include "economy/CoinManager.h"
#include "support/RunFixture.h"

namespace tk::test {

class RunReportTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(2);
    }
};

TEST_F(RunReportTest, CountsRunsScoresAndHoldersUnderItsStableNames)
{
    app::RunReport report(7);
    auto sample = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->RunFixedFrame();
            report.SampleFrame(*engine);
        }
    };
    auto& wallet = *game::CoinManager::Instance;
    wallet.AddCoins(5); // not yet on the backend from before: not this run's
    Game().StartGame();
    sample(260); // into the first holder, which lays the second
    wallet.AddCoins(2);
    // Read before the run ends, so that one figure can be held against both reports.
    int runCoins = wallet.CoinPerGame() - 5; // with any the runner picked up
    // Still under way: the run so far.
    auto open = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(open["scores"], nlohmann::json::array());
    EXPECT_EQ(open["unfinished_run_score"], 1);
    EXPECT_EQ(open["coins_collected"], runCoins);
    Game().GameOver();
    sample(40);
    auto json = nlohmann::json::parse(report.ToJson());
    for (const char* key : { "frames", "seed", "simulated_seconds", "runs_started", "runs_ended", "scores",
             "unfinished_run_score", "coins_collected", "holders_spawned", "live_objects_max", "live_objects_end", "frame_ms",
             "spawn_frame_ms_max", "rss_mb", "audio" })
        EXPECT_TRUE(json.contains(key)) << key;
    // The loop proves that the fifteen names are there; the size makes an additional key fail as
    // well.
    EXPECT_EQ(json.size(), 15u);
    // 260 frames sampled up to the end of the run and 40 after it.
    EXPECT_EQ(json["frames"], 300);
    EXPECT_EQ(json["seed"], 7);
    EXPECT_EQ(json["runs_started"], 1);
    EXPECT_EQ(json["runs_ended"], 1);
    EXPECT_EQ(json["scores"], nlohmann::json::array({ 1 }));
    // The score of 1 moved into the scores list when the run ended, so no run is open.
    EXPECT_TRUE(json["unfinished_run_score"].is_null());
    EXPECT_EQ(json["holders_spawned"], 1);
    EXPECT_GE(runCoins, 2);
    EXPECT_EQ(json["coins_collected"], runCoins);
    for (const char* phase : { "total", "physics", "logic", "render" })
        for (const char* stat : { "p50", "p99", "max" })
            EXPECT_TRUE(json["frame_ms"][phase].contains(stat)) << phase << " " << stat;
    EXPECT_GT(json["rss_mb"]["peak"].get<double>(), 0);
}

} // namespace tk::test
