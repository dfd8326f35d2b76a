#pragma once
// A headless engine with the input system, a scripted input source and the
// pointer router over a screen of W x H pixels (a quarter of the reference
// canvas each way, so 1 screen pixel is 4 reference pixels), and helpers to
// build widgets under one canvas. Nothing here draws; UiDrawFixture adds
// the offscreen renderer.

#include <memory>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/present/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "support/RenderFixture.h"

namespace tk::test {

inline constexpr int UI_W = 270, UI_H = 480;
inline constexpr float UI_SCALE = 0.25f;

template<typename Base>
class UiFixtureOf : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        input = std::make_unique<InputSystem>();
        scripted = std::make_unique<ScriptedInput>(*input);
        router = std::make_unique<PointerRouter>();
        router->SetScreenSize(UI_W, UI_H);
        this->engine->AddSystem(*input);
        this->engine->AddSystem(*router);
        canvas = &MakeCanvas("Canvas", 0);
    }
    void TearDown() override
    {
        Base::TearDown(); // the engine goes first: widgets talk to the router as they leave
        router.reset();
        scripted.reset();
        input.reset();
    }

    Canvas& MakeCanvas(const std::string& name, int sortingOrder)
    {
        SceneObject& object = this->engine->CreateObject(name);
        auto& c = object.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    // A child of `parent` (the canvas by default) over `rect` in reference
    // pixels from the parent's lower left corner.
    SceneObject& Element(const std::string& name, Rect rect, Transform* parent = nullptr)
    {
        SceneObject& object = this->engine->CreateObject(name, parent ? parent : &canvas->transform());
        auto& placement = object.AddComponent<RectTransform>();
        placement.anchorMin = placement.anchorMax = placement.pivot = { 0, 0 };
        placement.anchoredPosition = rect.min();
        placement.sizeDelta = rect.size();
        return object;
    }
    // An element with a plain Image.
    Image& Panel(const std::string& name, Rect rect, Transform* parent = nullptr, Color color = { 1, 1, 1, 1 })
    {
        auto& image = Element(name, rect, parent).template AddComponent<Image>();
        image.color = color;
        return image;
    }

    // Screen pixels of a point given in reference pixels.
    static Vec2 At(Vec2 reference) { return reference * UI_SCALE; }
    void Press(Vec2 reference) { scripted->PressPointer(At(reference)); }
    void Move(Vec2 reference) { scripted->MovePointer(At(reference)); }
    void Release() { scripted->ReleasePointer(); }

    std::unique_ptr<InputSystem> input;
    std::unique_ptr<ScriptedInput> scripted;
    std::unique_ptr<PointerRouter> router;
    Canvas* canvas = nullptr;
};

using UiFixture = UiFixtureOf<EngineFixture>;

// The same with the offscreen renderer drawing each frame.
class UiDrawFixture : public UiFixtureOf<RenderFixture> {
protected:
    void SetUp() override
    {
        UiFixtureOf<RenderFixture>::SetUp();
        ASSERT_EQ(fonts.Locate(), "");
        render = std::make_unique<RenderSystem>(fonts, UI_W, UI_H);
        engine->AddSystem(*render);
    }
    void TearDown() override
    {
        engine->RemoveSystem(*render);
        render.reset();
        UiFixtureOf<RenderFixture>::TearDown();
    }
    FontFiles fonts;
    std::unique_ptr<RenderSystem> render;
};

} // namespace tk::test
