// A page of the leaderboard panel, as the game loads it: PlayfabManager's
// MoreScores through the game's own client (curl, replies decoded on the
// transport's thread, the callback on the main thread) against the bundled
// server on loopback with 1,000 players. Each iteration is one round trip,
// from the call to the page's callback; the counter p50_ms is the median of
// them. The server's request limits are raised: one player asking for pages
// back to back would otherwise be throttled, which is what those limits are
// for.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "economy/CoinManager.h"
#include "online/PlayfabManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "platform/core/Engine.h"
#include "platform/os/DeviceId.h"
#include "platform/ui/ToastManager.h"
#include "server/BackendServer.h"
#include "support/GameStatics.h"
#include "support/SeedPlayers.h"

namespace {

using namespace tk;
using Clock = std::chrono::steady_clock;

constexpr int PLAYERS = 1000;

std::unique_ptr<server::BackendServer> StartSeededServer(const std::string& dir)
{
    std::vector<std::string> errors;
    auto title = server::TitleConfig::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/title.json", errors);
    if (!title)
        return nullptr;
    title->limits.ticketRequestsPerSecond = title->limits.ticketRequestBurst = 1000000;
    title->limits.addressRequestsPerSecond = title->limits.addressRequestBurst = 1000000;
    server::BackendOptions options;
    options.dbPath = dir + "/bench.db";
    options.title = *title;
    std::string error;
    auto server = server::BackendServer::Start(std::move(options), error);
    if (!server)
        return nullptr;
    if (!test::SeedPlayers(server->port(), PLAYERS, [](int i) { return (i * 7919) % 100000; }))
        return nullptr;
    return server;
}

// The server and its players, made once for every repetition.
struct SeededBackend {
    std::filesystem::path dir;
    std::unique_ptr<server::BackendServer> server;
    SeededBackend()
        : dir(std::filesystem::temp_directory_path() / ("tk-board-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(dir);
        server = StartSeededServer(dir.string());
    }
    ~SeededBackend()
    {
        server.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_Leaderboard_PageRoundTrip(benchmark::State& state)
{
    static SeededBackend backend;
    server::BackendServer* server = backend.server.get();
    if (!server) {
        state.SkipWithError("the seeded backend did not start");
        return;
    }
    {
        Engine engine;
        BackendClient client(std::make_unique<CurlTransport>(),
            BackendSettings { "http://127.0.0.1:" + std::to_string(server->port()), "TUMBLEKIN" });
        engine.AddSystem(client);
        // The manager signs in with a device of its own as it is made.
        DeviceId::SetDirectory(backend.dir.string());
        SceneObject& managers = engine.CreateObject("managers");
        managers.AddComponent<game::CoinManager>();
        auto& manager = managers.AddComponent<game::PlayfabManager>();
        managers.AddComponent<ToastManager>();
        auto pump = [&](const bool& done) {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                client.DeliverReplies();
            }
        };
        for (int wait = 0; wait < 100000 && !manager.IsLogin(); ++wait) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            client.DeliverReplies();
        }
        if (!manager.IsLogin()) {
            state.SkipWithError("the device sign-in did not succeed");
            return;
        }

        std::vector<double> took;
        int page = 0;
        size_t rows = 0;
        for (auto _ : state) {
            bool done = false;
            auto start = Clock::now();
            manager.MoreScores((page++ * 10) % PLAYERS, [&](const std::vector<game::LeaderboardData>& list) {
                rows += list.size();
                done = true;
            });
            pump(done);
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            took.push_back(seconds * 1000);
        }
        if (rows != took.size() * 10)
            state.SkipWithError("a page came back short or failed");
        std::nth_element(took.begin(), took.begin() + static_cast<long>(took.size() / 2), took.end());
        state.counters["p50_ms"] = took[took.size() / 2];
    }
    DeviceId::SetDirectory("");
    game::GameStatics::Reset();
}
BENCHMARK(BM_Leaderboard_PageRoundTrip)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
