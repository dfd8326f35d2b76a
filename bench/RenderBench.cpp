// Off-screen frames at the default 540 x 960 screen: the lookdev scene (3D,
// two cameras, UI text and shapes) and 2,000 mixed draw items. Each frame ends
// with glFinish, so the figure includes the rasterising, not just the calls.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "AllocationCounter.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/present/RenderSystem.h"
#include "platform/scene/TemplateLibrary.h"

namespace tk {
namespace {

constexpr int WIDTH = 540, HEIGHT = 960;

OffscreenContext* Context()
{
    static std::string error;
    static auto context = OffscreenContext::Create(error);
    return context.get();
}

// state.range(0): samples per pixel of the screen.
void RunFrames(benchmark::State& state, Engine& engine, FontFiles& fonts)
{
    RenderSystem render(fonts, WIDTH, HEIGHT, static_cast<int>(state.range(0)));
    engine.AddSystem(render);
    engine.RunFixedFrame(); // first frame fills the glyph atlas and buffers
    glFinish();
    size_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.RunFixedFrame();
        glFinish();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
    engine.RemoveSystem(render);
}

bool Prepare(benchmark::State& state, FontFiles& fonts)
{
    if (!Context()) {
        state.SkipWithError("no EGL context");
        return false;
    }
    if (!fonts.Locate().empty()) {
        state.SkipWithError("fonts missing");
        return false;
    }
    ProjectSettings::Get().Load(std::string(TK_SOURCE_ASSETS_DIR) + "/project.json");
    Time::SetTargetFrameRate(60);
    return true;
}

void BM_Render_Lookdev(benchmark::State& state)
{
    FontFiles fonts;
    if (!Prepare(state, fonts))
        return;
    Engine engine;
    scene::TemplateLibrary library(TK_SOURCE_ASSETS_DIR);
    std::vector<std::string> errors;
    const scene::SceneDesc* lookdev = library.LoadScene("lookdev", errors);
    if (!lookdev) {
        state.SkipWithError("lookdev scene did not load");
        return;
    }
    scene::TemplateLibrary::BuildScene(*lookdev);
    RunFrames(state, engine, fonts);
}
BENCHMARK(BM_Render_Lookdev)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Render_TwoThousandItems(benchmark::State& state)
{
    FontFiles fonts;
    if (!Prepare(state, fonts))
        return;
    Engine engine;
    SceneObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.transform().SetPosition({ 0, 12, -20 });
    cameraObject.transform().SetEulerAngles({ 25, 0, 0 });
    cameraObject.AddComponent<Camera>();
    // A 40 x 50 field of small shapes of every kind, each its own colour.
    for (int i = 0; i < 2000; ++i) {
        SceneObject& object = engine.CreateObject("Item");
        object.transform().SetPosition({ (i % 40 - 20) * 1.2f, 0, (i / 40) * 1.5f });
        object.transform().SetLocalScale(Vec3(0.8f));
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = static_cast<PrimitiveMesh>(i % PRIMITIVE_MESH_COUNT);
        renderer.material().SetColor({ (i % 7) / 7.0f, (i % 11) / 11.0f, 0.6f, 1 });
    }
    RunFrames(state, engine, fonts);
}
BENCHMARK(BM_Render_TwoThousandItems)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tk
