// The UI work of a menu-sized screen per frame, without drawing: about 200
// widgets (40 buttons with captions and icons, 20 more labels, a text field
// and a scroll list of 100 rows), with the pointer moving over the list and
// the wheel turning it every frame. Each frame reads input, routes the
// pointer (layout and hit test), runs the widgets' frame steps, and lays out
// and emits every quad and glyph into the UI batch, which is not sent to GL.
// Counters: heap allocations per frame and how many glyphs the atlas gained
// after the first frames (both should be 0).

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/OffscreenContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/VerticalLayout.h"

namespace tk {
namespace {

constexpr int WIDTH = 540, HEIGHT = 960;

// Emits the canvases at the drawing step, as the renderer would before
// sending the batch.
class EmitOnly : public EngineSystem {
public:
    explicit EmitOnly(UiRenderer& ui) : ui_(ui) { }
    void Draw() override { ui_.EmitCanvases(WIDTH, HEIGHT); }

private:
    UiRenderer& ui_;
};

SceneObject& Element(Engine& engine, Transform& parent, Rect rect)
{
    SceneObject& object = engine.CreateObject("Element", &parent);
    auto& placement = object.AddComponent<RectTransform>();
    placement.anchorMin = placement.anchorMax = placement.pivot = { 0, 0 };
    placement.anchoredPosition = rect.min();
    placement.sizeDelta = rect.size();
    return object;
}

Text& Label(SceneObject& object, std::string text, float size)
{
    auto& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = size;
    return label;
}

void BuildMenu(Engine& engine)
{
    engine.BeginBatch();
    Transform& canvas = engine.CreateObject("Canvas").AddComponent<Canvas>().transform();
    const char* captions[] = { "시작", "설정", "순위표", "상점", "무료 코인", "확인", "취소", "캐릭터" };
    for (int i = 0; i < 40; ++i) {
        SceneObject& button = Element(engine, canvas, { 20.0f + (i % 4) * 265, 1900.0f - 60 - (i / 4) * 60, 250, 52 });
        auto& face = button.AddComponent<Image>();
        face.shape = ImageShape::RoundedRect;
        button.AddComponent<Button>();
        Label(Element(engine, button.transform(), { 50, 0, 200, 52 }), captions[i % 8], 30);
        auto& icon = Element(engine, button.transform(), { 6, 6, 40, 40 }).AddComponent<Image>();
        icon.shape = ImageShape::Icon;
        icon.icon = "star";
    }
    for (int i = 0; i < 20; ++i)
        Label(Element(engine, canvas, { 40, 1260.0f - i * 30, 500, 28 }), "점수 " + std::to_string(1000 + i * 37), 24);
    SceneObject& field = Element(engine, canvas, { 560, 1000, 480, 80 });
    field.AddComponent<Image>();
    field.AddComponent<TextInput>().text = "하늘별";

    SceneObject& list = Element(engine, canvas, { 40, 40, 1000, 600 });
    list.AddComponent<Image>();
    list.AddComponent<RectMask>();
    SceneObject& content = engine.CreateObject("Content", &list.transform());
    auto& placement = content.AddComponent<RectTransform>();
    placement.anchorMin = { 0, 1 };
    placement.anchorMax = { 1, 1 };
    placement.pivot = { 0.5f, 1 };
    content.AddComponent<VerticalLayout>().spacing = 8;
    for (int i = 0; i < 100; ++i)
        Element(engine, content.transform(), { 0, 0, 0, 90 }).AddComponent<Image>().shape = ImageShape::RoundedRect;
    auto& view = list.AddComponent<ScrollView>();
    view.content = &placement;
    engine.EndBatch();
}

void BM_Ui_MenuFrame(benchmark::State& state)
{
    std::string error;
    static auto context = OffscreenContext::Create(error);
    FontFiles fonts;
    if (!context || !fonts.Locate().empty()) {
        state.SkipWithError("needs EGL and the fonts");
        return;
    }
    context->MakeCurrent();
    ProjectSettings::Get().Load(std::string(TK_SOURCE_ASSETS_DIR) + "/project.json");
    Time::SetTargetFrameRate(60);
    InputSystem input;
    ScriptedInput pointer(input);
    PointerRouter router;
    router.SetScreenSize(WIDTH, HEIGHT);
    UiRenderer ui(fonts);
    EmitOnly emit(ui);
    Engine engine;
    engine.AddSystem(input);
    engine.AddSystem(router);
    engine.AddSystem(emit);
    BuildMenu(engine);

    int64_t frame = 0;
    auto step = [&] {
        // Over the list, moving; the wheel turns one way for a while, then back.
        pointer.MovePointer({ 100.0f + static_cast<float>(frame % 200), 100.0f + static_cast<float>(frame % 50) });
        pointer.Scroll({ 0, (frame / 60) % 2 == 0 ? -0.5f : 0.5f });
        engine.RunFixedFrame();
        ++frame;
    };
    for (int i = 0; i < 240; ++i) // every glyph drawn, every list position visited
        step();
    size_t glyphs = ui.atlas().glyphCount();
    size_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::AllocationCount() - before) / double(frames);
    state.counters["atlas_growth"] = double(ui.atlas().glyphCount() - glyphs);
    state.counters["graphics"] = double(ui.layout().elements().size());
    state.counters["vertices"] = double(ui.vertexCount());
}
BENCHMARK(BM_Ui_MenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
