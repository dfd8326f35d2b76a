// The leaderboard calls against the real embedded backend on loopback: a
// score reported by the game comes back as the player's own record, the
// world best and a row of the pages, in the backend's order.

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/BackendLaunch.h"
#include "platform/backend/CurlTransport.h"
#include "platform/os/DeviceId.h"
#include "server/BackendServer.h"
#include "support/LeaderboardFixture.h"
#include "support/ScratchDir.h"
#include "support/SeedPlayers.h"

namespace tk::test {

using game::LeaderboardData;
using nlohmann::json;
namespace fs = std::filesystem;

class LeaderboardEndToEnd : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        dataDir = test::ScratchDir("leaderboard-e2e");
        std::vector<std::string> errors;
        launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
        ASSERT_TRUE(launch && launch->embedded) << (errors.empty() ? "" : errors.front());
        backend = std::make_unique<BackendClient>(std::make_unique<CurlTransport>(),
            BackendSettings { launch->baseUrl, "TUMBLEKIN" });
        engine->AddSystem(*backend);
        DeviceId::SetDirectory(dataDir);
        SceneObject& managers = engine->CreateObject("managers");
        managers.AddComponent<game::CoinManager>();
        managers.AddComponent<game::PlayfabManager>();
        managers.AddComponent<ToastManager>();
        Toasts::TakePending();
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        backend.reset();
        launch.reset();
        DeviceId::SetDirectory("");
        Toasts::TakePending();
    }

    // Frames, as the game runs them, until nothing is in flight.
    void Settle()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (backend->inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        ASSERT_EQ(backend->inFlight(), 0u) << "the backend did not answer";
    }
    // The manager's own device sign-in, made as it was created, then the
    // name the display-name window would set.
    void SignIn(const std::string& name)
    {
        Settle();
        ASSERT_TRUE(Manager().IsLogin()) << ::testing::PrintToString(Toasts::TakePending());
        bool named = false;
        backend->Call("UpdateUserTitleDisplayName", { { "DisplayName", name } }, [&](const json&) { named = true; }, nullptr);
        Settle();
        ASSERT_TRUE(named);
    }
    game::PlayfabManager& Manager() { return *game::PlayfabManager::Instance; }

    std::string dataDir;
    std::optional<app::BackendLaunch> launch;
    std::unique_ptr<BackendClient> backend;
};

TEST_F(LeaderboardEndToEnd, AReportedScoreComesBackAsOwnRecordWorldBestAndRow)
{
    ASSERT_TRUE(SeedPlayers(launch->embedded->port(), 14, [](int i) { return 1000 * (i + 1); })); // 1,000 to 14,000
    SignIn("민지");

    // No entry yet: the own record is an empty reply, the best stays.
    bool ownArrived = false;
    Manager().GetMyRecord([&](const LeaderboardData&) { ownArrived = true; });
    Settle();
    EXPECT_FALSE(ownArrived);
    EXPECT_EQ(Manager().MyBest(), 0);

    Manager().ReportScore(12500); // between the 12,000 and the 13,000
    Settle();
    EXPECT_EQ(Manager().MyBest(), 12500);

    std::optional<LeaderboardData> own, top;
    Manager().GetMyRecord([&](const LeaderboardData& d) { own = d; });
    Manager().GetWorldRecord([&](const LeaderboardData& d) { top = d; });
    Settle();
    ASSERT_TRUE(own && top);
    EXPECT_EQ(own->DisplayName, "민지");
    EXPECT_EQ(own->Score, 12500);
    EXPECT_EQ(own->Rank, 2); // behind 14,000 and 13,000
    EXPECT_EQ(top->DisplayName, "seed 13");
    EXPECT_EQ(top->Rank, 0);
    EXPECT_EQ(Manager().WorldBest(), 14000);

    std::vector<LeaderboardData> rows;
    for (int start : { 0, 10 }) {
        Manager().MoreScores(start, [&](const std::vector<LeaderboardData>& page) {
            rows.insert(rows.end(), page.begin(), page.end());
        });
        Settle();
        EXPECT_FALSE(Manager().IsLoading());
    }
    ASSERT_EQ(rows.size(), 15u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Rank, static_cast<int>(i));
        if (i > 0) {
            EXPECT_GT(rows[i - 1].Score, rows[i].Score);
        }
    }
    EXPECT_EQ(rows[2].Id, own->Id);
    EXPECT_EQ(rows[2].DisplayName, "민지");
    EXPECT_EQ(rows[14].Score, 1000);
    EXPECT_THAT(Toasts::TakePending(), ::testing::IsEmpty());
}

} // namespace tk::test
