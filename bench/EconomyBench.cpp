// Round trips of the coin and store calls through the game's own client and
// managers to the embedded server on loopback: a coin upload and a store
// purchase, each timed from the call to its confirmed effect on the wallet.
// The goal is a few milliseconds each.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/BackendLaunch.h"
#include "economy/CoinManager.h"
#include "online/PlayfabManager.h"
#include "platform/backend/BackendCall.h"
#include "platform/backend/CurlTransport.h"
#include "platform/core/Engine.h"
#include "platform/os/SystemRandom.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/ToastManager.h"

namespace {

using namespace tk;
using Clock = std::chrono::steady_clock;

// The embedded server and the game's client with the backend's managers.
struct Session {
    std::string dataDir;
    std::optional<app::BackendLaunch> launch;
    std::unique_ptr<BackendClient> client;
    Engine engine;

    Session()
    {
        dataDir = (std::filesystem::temp_directory_path() / "tk-economy-bench").string();
        std::filesystem::remove_all(dataDir);
        Preferences::Open(dataDir);
        std::vector<std::string> errors;
        launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
        client = std::make_unique<BackendClient>(std::make_unique<CurlTransport>(),
            BackendSettings { launch ? launch->baseUrl : "", "TUMBLEKIN" });
        SceneObject& managers = engine.CreateObject("managers");
        engine.BeginBatch();
        managers.AddComponent<game::CoinManager>();
        managers.AddComponent<game::PlayfabManager>();
        managers.AddComponent<ToastManager>();
        engine.EndBatch();
        engine.RunFixedFrame();
    }
    ~Session()
    {
        client.reset();
        launch.reset();
        Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }
    void Await(const std::function<bool()>& done)
    {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) {
            client->DeliverReplies();
            if (!done())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    game::PlayfabManager& Playfab() { return *game::PlayfabManager::Instance; }
    game::CoinManager& Wallet() { return *game::CoinManager::Instance; }
    // A new player with the inventory and the store loaded.
    void NewPlayer()
    {
        bool in = false;
        BackendCall(Playfab(), wire::LoginWithCustomIdRequest { "", *SystemRandom::Hex(16), true })
            .OnSuccess([&](const wire::LoginResult&) { in = true; })
            .Send();
        Await([&] { return in; });
        Playfab().GetUserInventory();
        Playfab().LoadStore();
        Await([&] { return client->inFlight() == 0; });
    }
    // Seconds from the upload to the wallet's confirmed balance.
    double Upload(int coins)
    {
        Wallet().AddCoins(coins);
        auto start = Clock::now();
        Playfab().UploadCoins({}, {});
        Await([&] { return !Playfab().IsLoading(); });
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

void BM_Economy_CoinUpload(benchmark::State& state)
{
    Session session;
    session.NewPlayer();
    for (auto _ : state)
        state.SetIterationTime(session.Upload(1));
    if (session.Wallet().CoinPerGame() != 0)
        state.SkipWithError("an upload was not confirmed");
}
// Under the title's burst of requests per session ticket (60).
BENCHMARK(BM_Economy_CoinUpload)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Economy_PurchaseRoundTrip(benchmark::State& state)
{
    Session session;
    int bought = 0;
    for (auto _ : state) {
        session.NewPlayer();
        session.Upload(100);
        auto start = Clock::now();
        session.Playfab().PurchaseItem("Item", "Cat", [&] { ++bought; }, nullptr);
        session.Await([&] { return !session.Playfab().IsLoading(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (bought != static_cast<int>(state.iterations()))
        state.SkipWithError("a purchase did not go through");
}
BENCHMARK(BM_Economy_PurchaseRoundTrip)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
