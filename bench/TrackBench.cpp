// The game scene without drawing, played by the built-in player: the cost of
// a frame of play, and of cloning one holder. (Whole frames that lay a holder
// are measured in the game's own --benchmark, where they come as the runner
// reaches them.)

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/AutoplayPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Template.h"
#include "platform/scene/TemplateLibrary.h"

namespace {

using namespace tk;

// The real game scene, played by the built-in player, some way into a run.
struct GameScene {
    InputSystem input;
    ScriptedInput scripted { input };
    // No backend address: every call fails as a connection error, as offline.
    BackendClient backend { std::make_unique<CurlTransport>(), BackendSettings {} };
    PhysicsWorld physics;
    AudioSystem audio { AudioSystem::Output::Null };
    Engine engine;
    scene::TemplateLibrary library { TK_SOURCE_ASSETS_DIR };

    GameScene()
    {
        ProjectSettings::Get().Load(std::string(TK_SOURCE_ASSETS_DIR) + "/project.json");
        Random::InitState(7);
        engine.AddSystem(input);
        engine.AddSystem(backend);
        engine.AddSystem(physics);
        engine.AddSystem(audio);
        engine.SetSceneBuilder([this](Engine&, const std::string& name) {
            std::vector<std::string> errors;
            if (auto* desc = library.LoadScene(name, errors))
                scene::TemplateLibrary::BuildScene(*desc);
        });
        SceneObject& player = engine.CreateObject("Autoplay");
        engine.MarkPersistent(player);
        engine.BeginBatch();
        player.AddComponent<app::AutoplayPlayer>(scripted);
        engine.EndBatch();
        engine.LoadSceneNow("game");
        for (int i = 0; i < 120; ++i)
            engine.RunFixedFrame();
    }
};

void BM_GameFrame(benchmark::State& state)
{
    GameScene game;
    size_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        game.engine.RunFixedFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_CloneHolder(benchmark::State& state)
{
    GameScene game;
    std::vector<std::string> errors;
    const Template* holder = game.library.LoadTemplate("holder_zigzag", errors);
    for (auto _ : state) {
        SceneObject& laid = Instantiate(*holder, { 0, 0, 100000 }, Quat(1, 0, 0, 0));
        state.PauseTiming();
        DestroyImmediate(laid);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneHolder)->Unit(benchmark::kMicrosecond);

} // namespace
