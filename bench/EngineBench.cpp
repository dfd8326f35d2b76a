// The engine core: one frame over many components, stopping one owner's
// routines among many, cloning a template, and loading the demo scene.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/scene/Template.h"
#include "platform/scene/TemplateLibrary.h"

namespace {

using namespace tk;

// Does next to nothing per frame, so a frame over many of these measures the engine's own
// dispatch.
class Ticker : public Component {
public:
    float value = 0;
    void OnFrame() override { value += Time::deltaTime(); }
};

void BM_Frame_TenThousandFrameSteps(benchmark::State& state)
{
    Engine engine;
    Time::SetTargetFrameRate(30);
    for (int i = 0; i < 10000; ++i)
        engine.CreateObject("ticker").AddComponent<Ticker>();
    engine.RunFixedFrame(); // starts them
    // A second untimed frame, so the count begins after the one that starts the components.
    engine.RunFixedFrame();
    size_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.RunFixedFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
}
BENCHMARK(BM_Frame_TenThousandFrameSteps)->Unit(benchmark::kMicrosecond);

// Never finishes, so its owner's routines end only by being stopped and the number alive stays
// steady.
Routine Forever()
{
    for (;;)
        co_await NextFrame {};
}

// A thousand components with four routines each; one of them stops its
// routines and starts them again, as a deactivation and reactivation would.
void BM_Routines_StopOneOwnerAmongMany(benchmark::State& state)
{
    Engine engine;
    std::vector<Component*> owners;
    // 1000 owners with 4 routines each keep 4000 alive, the crowd from which one pass picks out 4.
    for (int i = 0; i < 1000; ++i) {
        Component& owner = engine.CreateObject("owner").AddComponent<Ticker>();
        for (int k = 0; k < 4; ++k)
            owner.StartRoutine(Forever());
        owners.push_back(&owner);
    }
    size_t next = 0;
    for (auto _ : state) {
        Component& owner = *owners[next];
        // Takes the owners in turn, 999 being followed by 0, so the cost is not that of one
        // favoured position.
        next = (next + 1) % owners.size();
        owner.StopAllRoutines();
        for (int k = 0; k < 4; ++k)
            owner.StartRoutine(Forever());
    }
    benchmark::DoNotOptimize(engine.liveRoutineCount());
}
BENCHMARK(BM_Routines_StopOneOwnerAmongMany)->Unit(benchmark::kMicrosecond);

// Writes a root and 49 children, 50 objects in all, as templates/fifty.json and returns the
// directory that TemplateLibrary is opened on. The directory's name is fixed, so a later run
// overwrites the file.
std::string WriteFiftyObjectTemplate()
{
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "tk-bench-assets").string();
    fs::create_directories(dir + "/templates");
    nlohmann::json root = { { "name", "Section" }, { "components", nlohmann::json::array({ { { "type", "DemoSpinner" } } }) } };
    nlohmann::json children = nlohmann::json::array();
    // Values differ from part to part: part 3 gets position (3, 0, 6), rotation (0, 21, 0) and
    // degreesPerSecond 3.
    for (int i = 0; i < 49; ++i)
        children.push_back({ { "name", "Part" + std::to_string(i) },
            { "transform", { { "position", { i, 0, i * 2 } }, { "rotation", { 0, i * 7, 0 } } } },
            { "components", nlohmann::json::array({ { { "type", "DemoSpinner" }, { "degreesPerSecond", i } } }) } });
    root["children"] = children;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // library reads it.
    std::ofstream(dir + "/templates/fifty.json") << root.dump();
    return dir;
}

void BM_Clone_FiftyObjectTemplate(benchmark::State& state)
{
    Engine engine;
    scene::TemplateLibrary library(WriteFiftyObjectTemplate());
    std::vector<std::string> errors;
    const Template* fifty = library.LoadTemplate("fifty", errors);
    if (!fifty) {
        state.SkipWithError(errors.empty() ? "template did not load" : errors[0].c_str());
        return;
    }
    for (auto _ : state) {
        SceneObject& clone = Instantiate(*fifty);
        // The clone is destroyed off the clock, and at once, so copies do not pile up and each
        // pass starts from the same scene.
        state.PauseTiming();
        DestroyImmediate(clone);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone_FiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad_Demo(benchmark::State& state)
{
    ProjectSettings::Get().Load(std::string(TK_SOURCE_ASSETS_DIR) + "/project.json");
    // Engine, library and objects are made and torn down inside the body, so the figure includes
    // their destruction.
    for (auto _ : state) {
        // Parsing included: a fresh library reads the files each time.
        Engine engine;
        scene::TemplateLibrary library(TK_SOURCE_ASSETS_DIR);
        std::vector<std::string> errors;
        const scene::SceneDesc* demo = library.LoadScene("demo", errors);
        if (!demo) {
            state.SkipWithError("demo scene did not load");
            return;
        }
        scene::TemplateLibrary::BuildScene(*demo);
        benchmark::DoNotOptimize(engine.liveObjectCount());
    }
}
BENCHMARK(BM_SceneLoad_Demo)->Unit(benchmark::kMicrosecond);

} // namespace
