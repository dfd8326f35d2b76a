// Which widget catches the pointer, and what a press, a move and a release
// do to buttons: through the scripted input source, the input system and
// the pointer router, as a player's mouse would.

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/ModalBackdrop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "support/UiFixture.h"

namespace tk::test {
namespace {

class HitTesting : public UiFixture { };

// A screen wider than the portrait reference: the canvas is 1920 reference
// pixels tall and wider than 1080, and corner anchors follow the real corners.
TEST_F(HitTesting, FrontMostGraphicUnderThePointerCatchesIt)
{
    constexpr int W = 400, H = 480; // scale 0.25, canvas 1600 x 1920
    auto corner = [&](const char* name, Vec2 anchor) {
        Image& image = Panel(name, { 0, 0, 100, 100 });
        auto* placement = image.GetComponent<RectTransform>();
        placement->anchorMin = placement->anchorMax = placement->pivot = anchor;
        placement->anchoredPosition = { 0, 0 };
    };
    corner("lowerLeft", { 0, 0 });
    corner("upperRight", { 1, 1 });
    Panel("back", { 200, 200, 400, 400 });
    Panel("front", { 300, 300, 400, 400 }); // a later sibling, over "back"
    Image& parent = Panel("parent", { 800, 200, 400, 400 });
    Panel("child", { 100, 100, 100, 100 }, &parent.transform());
    Image& off = Panel("hiddenParent", { 800, 800, 400, 400 });
    Panel("hiddenChild", { 0, 0, 400, 400 }, &off.transform());
    off.sceneObject().SetActive(false);
    Panel("under", { 800, 1400, 300, 300 });
    Panel("seeThrough", { 800, 1400, 300, 300 }).raycastTarget = false;
    auto& label = Element("label", { 1200, 1400, 300, 300 }).AddComponent<Text>();
    label.text = "labels let the pointer through";
    // A bar turned upright about its centre (1400, 800), and its child with it.
    Image& bar = Panel("turnedBar", { 1200, 750, 400, 100 });
    auto* barPlacement = bar.GetComponent<RectTransform>();
    barPlacement->pivot = { 0.5f, 0.5f }; // it turns about its pivot
    barPlacement->anchoredPosition = { 1400, 800 };
    bar.transform().SetLocalEulerAngles({ 0, 0, 90 });
    Panel("turnedChild", { 0, 0, 100, 100 }, &bar.transform()); // the bar's left end: below the centre once turned
    // A second canvas in front: its widget wins over any hierarchy order of the first.
    Canvas& front = MakeCanvas("Front", 5);
    Panel("overlay", { 0, 1700, 300, 200 }, &front.transform());
    Panel("behindOverlay", { 0, 1700, 300, 200 });

    CanvasLayout layout;
    layout.Build(W, H);
    struct Case {
        Vec2 reference;
        const char* expected; // null: nothing
    } cases[] = {
        { { 1, 1 }, "lowerLeft" },
        { { 1599, 1919 }, "upperRight" },
        { { 1500, 1820 }, "upperRight" },
        { { 1050, 1850 }, nullptr }, // where the upper right corner would be on a 1080 canvas
        { { 250, 250 }, "back" },
        { { 350, 350 }, "front" },
        { { 650, 650 }, "front" },
        { { 850, 250 }, "parent" },
        { { 950, 350 }, "child" },
        { { 900, 900 }, nullptr }, // inactive parent: its child is not there
        { { 900, 1500 }, "under" },
        { { 1300, 1500 }, nullptr },
        { { 100, 1800 }, "overlay" },
        { { 1400, 950 }, "turnedBar" },   // above the centre: on the upright bar
        { { 1400, 650 }, "turnedChild" }, // its left end, turned down
        { { 1550, 800 }, nullptr },       // where its right end was before the turn
    };
    for (const Case& c : cases) {
        const CanvasLayout::Element* hit = layout.HitTest(c.reference * 0.25f);
        std::string got = hit ? hit->graphic->sceneObject().name() : "nothing";
        EXPECT_EQ(got, c.expected ? c.expected : "nothing") << "at " << c.reference.x << ", " << c.reference.y;
    }

    // A modal window in the back canvas still blocks everything of that
    // canvas and of canvases behind it, but not the one in front.
    SceneObject& modal = engine->CreateObject("modal", &canvas->transform());
    modal.AddComponent<ModalBackdrop>();
    Panel("dialogButton", { 600, 900, 300, 100 }, &modal.transform());
    layout.Build(W, H);
    struct ModalCase {
        Vec2 reference;
        const char* expected;
    } modalCases[] = {
        { { 1, 1 }, "modal" }, { { 350, 350 }, "modal" }, { { 650, 950 }, "dialogButton" }, { { 100, 1800 }, "overlay" },
    };
    for (const ModalCase& c : modalCases) {
        const CanvasLayout::Element* hit = layout.HitTest(c.reference * 0.25f);
        EXPECT_EQ(hit ? hit->graphic->sceneObject().name() : "nothing", c.expected) << "at " << c.reference.x;
    }
}

// A button over the middle of the screen with a caption child, counting its clicks.
class ButtonClicks : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Image& face = Panel("button", { 300, 800, 480, 160 });
        auto& caption = Element("caption", { 0, 0, 480, 160 }, &face.transform()).AddComponent<Text>();
        caption.text = "시작";
        caption.raycastTarget = true; // a caption that catches still counts as the button
        button = &face.sceneObject().AddComponent<Button>();
        token = button->onClick.Subscribe([this] { ++clicks; });
        Frames(1);
    }
    void TearDown() override
    {
        button->onClick.Unsubscribe(token);
        UiFixture::TearDown();
    }
    Button* button = nullptr;
    int clicks = 0;
    EventToken token;
};

TEST_F(ButtonClicks, ClickIsAReleaseInsideTheButtonThatWasPressed)
{
    const Vec2 inside { 540, 880 }, elsewhere { 540, 400 }, insideToo { 700, 820 };
    struct Case {
        const char* name;
        Vec2 press, release;
        bool interactable;
        int expected;
    } cases[] = {
        { "release where pressed", inside, inside, true, 1 },
        { "release elsewhere on the button", inside, insideToo, true, 1 },
        { "dragged off, released outside", inside, elsewhere, true, 0 },
        { "pressed outside, released on it", elsewhere, inside, true, 0 },
        { "not interactable", inside, inside, false, 0 },
    };
    for (const Case& c : cases) {
        clicks = 0;
        button->interactable = c.interactable;
        Press(c.press);
        Frames(2);
        Move(c.release);
        Frames(1);
        EXPECT_EQ(clicks, 0) << c.name << ": nothing before the release";
        Release();
        Frames(2);
        EXPECT_EQ(clicks, c.expected) << c.name;
    }
}

TEST_F(ButtonClicks, LooksFollowThePointer)
{
    Graphic& face = *button->targetGraphic;
    Move({ 100, 100 });
    Frames(1);
    EXPECT_EQ(button->look(), ButtonLook::Normal);
    EXPECT_EQ(face.tint, button->normalColor);
    Move({ 540, 880 });
    Frames(1);
    EXPECT_EQ(button->look(), ButtonLook::Hovered);
    EXPECT_EQ(face.tint, button->hoveredColor);
    Press({ 540, 880 });
    Frames(1);
    EXPECT_EQ(button->look(), ButtonLook::Pressed);
    EXPECT_EQ(face.tint, button->pressedColor);
    Move({ 100, 100 });
    Frames(1);
    EXPECT_EQ(button->look(), ButtonLook::Normal) << "pressed but the pointer left";
    Release();
    button->interactable = false;
    Frames(1);
    EXPECT_EQ(face.tint, button->disabledColor);
}

TEST_F(ButtonClicks, EnterClicksTheFocusedButton)
{
    scripted->PressEditKey(EditKey::Enter);
    Frames(1);
    EXPECT_EQ(clicks, 0) << "no focus yet";
    Press({ 540, 880 });
    Frames(1);
    Release();
    Frames(1);
    EXPECT_EQ(router->focused(), button);
    EXPECT_EQ(clicks, 1);
    scripted->PressEditKey(EditKey::Enter);
    Frames(1);
    EXPECT_EQ(clicks, 2);
    Press({ 100, 100 }); // a press on nothing takes the focus away
    Frames(1);
    Release();
    scripted->PressEditKey(EditKey::Enter);
    Frames(1);
    EXPECT_EQ(clicks, 2);

    router->Focus(button);
    SceneObject& modal = engine->CreateObject("modal", &canvas->transform());
    modal.AddComponent<ModalBackdrop>(); // opening a window takes the keyboard
    scripted->PressEditKey(EditKey::Enter);
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonClicks, APressOnTheUiIsTheUisUntilReleased)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        bool overUi;
    };
    std::vector<Step> steps {
        { "hovering nothing", [&] { Move({ 100, 100 }); }, false },
        { "hovering the button", [&] { Move({ 540, 880 }); }, true },
        { "pressed on the button", [&] { Press({ 540, 880 }); }, true },
        { "held and dragged off it", [&] { Move({ 100, 100 }); }, true },
        { "released off it", [&] { Release(); }, true },
        { "after the release", [] { }, false },
        { "pressed on nothing", [&] { Press({ 100, 100 }); }, false },
        { "held onto the button", [&] { Move({ 540, 880 }); }, false },
    };
    for (const Step& step : steps) {
        step.act();
        Frames(1);
        EXPECT_EQ(Input::IsPointerOverUi(), step.overUi) << step.what;
    }
}

TEST_F(ButtonClicks, DraggingAListCancelsThePressOfItsRow)
{
    // The button becomes a row of a scroll view.
    SceneObject& list = Element("list", { 0, 0, 1080, 1920 });
    list.AddComponent<ScrollView>();
    button->transform().SetParent(&list.transform(), false);
    Frames(1);
    Press({ 540, 880 });
    Frames(1);
    Move({ 540, 1000 }); // 120 reference pixels: past the drag threshold
    Frames(1);
    EXPECT_EQ(router->pressed(), nullptr) << "the list took the pointer";
    Move({ 540, 880 });
    Frames(1);
    EXPECT_EQ(button->look(), ButtonLook::Hovered) << "back over it, but no longer pressed";
    Release();
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace tk::test
