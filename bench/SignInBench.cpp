// Sign-in against the embedded backend on loopback, through the game's own
// manager and transport: from Login() to the player's data being asked for
// (device login, profile, then the inventory request), for an account that
// already has its name. The goal is a few milliseconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/BackendLaunch.h"
#include "online/PlayfabManager.h"
#include "platform/backend/BackendCall.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "platform/core/Engine.h"
#include "platform/os/DeviceId.h"
#include "support/GameStatics.h"

namespace {

using namespace tk;

// Delivers replies until `done` holds.
template <class Done>
void Pump(BackendClient& client, Done done)
{
    while (!done()) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        client.DeliverReplies();
    }
}

void BM_SignIn_ReturningPlayerUntilItsDataIsAskedFor(benchmark::State& state)
{
    std::string dataDir = (std::filesystem::temp_directory_path() / "tk-signin-bench").string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::vector<std::string> errors;
    auto launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
    if (!launch || !launch->embedded) {
        state.SkipWithError("the embedded backend did not start");
        return;
    }
    DeviceId::SetDirectory(dataDir);
    BackendClient client(std::make_unique<CurlTransport>(), BackendSettings { launch->baseUrl, "TUMBLEKIN" });
    game::GameStatics::Reset();
    {
        Engine engine;
        SceneObject& object = engine.CreateObject("PlayfabManager");
        auto& manager = object.AddComponent<game::PlayfabManager>(); // signs in, a new account
        Pump(client, [&] { return manager.IsLogin(); });
        wire::UpdateUserTitleDisplayNameRequest name;
        name.displayName = "bench";
        bool named = false;
        BackendCall(manager, name).Finally([&] { named = true; }).SendThrough(client);
        Pump(client, [&] { return named; });

        for (auto _ : state) {
            uint64_t before = client.callsMade();
            manager.Login();
            // Login, profile, inventory: the third call is the data request.
            // Nothing awaited short of it means a call failed.
            Pump(client, [&] { return client.callsMade() >= before + 3 || client.inFlight() == 0; });
            if (client.callsMade() < before + 3) {
                state.SkipWithError("a sign-in call failed");
                break;
            }
        }
        Pump(client, [&] { return client.inFlight() == 0; });
    }
    game::GameStatics::Reset();
    DeviceId::SetDirectory("");
}
BENCHMARK(BM_SignIn_ReturningPlayerUntilItsDataIsAskedFor)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
