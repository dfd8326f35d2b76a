#include <gtest/gtest.h>

#include "platform/os/Toasts.h"
#include "platform/present/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "support/RenderFixture.h"

namespace tk::test {
namespace {

// A 270 x 480 screen: a quarter of the 1080 x 1920 reference in each direction.
constexpr int W = 270, H = 480;
constexpr float SCALE = 0.25f;
const Color BACKGROUND { 0, 0, 0, 1 };

class UiRenderTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        ASSERT_EQ(fonts.Locate(), "");
        system = std::make_unique<RenderSystem>(fonts, W, H);
        Camera& camera = MakeCamera({ 0, 0, 0 });
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = BACKGROUND;
        canvas = &engine->CreateObject("Canvas").AddComponent<Canvas>();
    }
    void TearDown() override
    {
        system.reset();
        Toasts::TakePending();
        RenderFixture::TearDown();
    }

    // A child of the canvas placed by a RectTransform (reference pixels,
    // anchored at the lower left corner).
    SceneObject& Element(Rect rect, Transform* parent = nullptr)
    {
        SceneObject& object = engine->CreateObject("Element", parent ? parent : &canvas->transform());
        auto& placement = object.AddComponent<RectTransform>();
        placement.anchorMin = placement.anchorMax = placement.pivot = { 0, 0 };
        placement.anchoredPosition = rect.min();
        placement.sizeDelta = rect.size();
        return object;
    }

    Texture2D Draw()
    {
        system->Draw();
        return ReadBack(system->screen());
    }

    // Pixels inside / outside the screen rectangle `area` that differ from the background.
    struct Coverage {
        int inside = 0, outside = 0;
    };
    static Coverage Count(const Texture2D& image, Rect area)
    {
        Coverage c;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                bool drawn = !Near(image.GetPixel(x, y), BACKGROUND, 0.05f);
                bool in = area.Contains({ x + 0.5f, y + 0.5f });
                (in ? c.inside : c.outside) += drawn ? 1 : 0;
            }
        return c;
    }
    static Rect OnScreen(Rect reference)
    {
        return { reference.x * SCALE, reference.y * SCALE, reference.width * SCALE, reference.height * SCALE };
    }

    FontFiles fonts;
    std::unique_ptr<RenderSystem> system;
    Canvas* canvas = nullptr;
};

// Lines break at spaces only: a word wider than the line keeps its one line
// (best fit then shrinks it, or the cut ends it with dots).
TEST_F(UiRenderTest, LinesBreakAtSpacesAndNeverInsideAWord)
{
    UiRenderer renderer(fonts);
    for (FontFace face : { FontFace::Title, FontFace::Body }) {
        TextStyle style;
        style.font = face;
        style.fontSize = 48;
        for (const char* word : { "Leaderboard", "무료코인받기" }) {
            SCOPED_TRACE(word);
            const Vec2 whole = renderer.MeasureText(word, style, 1);
            const float oneLine = whole.y;
            EXPECT_EQ(renderer.MeasureText(word, style, 1, whole.x * 0.6f), whole);
            const std::string two = std::string(word) + " " + word;
            const Vec2 broken = renderer.MeasureText(two, style, 1, whole.x * 1.2f);
            EXPECT_GT(broken.y, oneLine * 1.5f); // two lines, one word each
            EXPECT_EQ(broken.x, whole.x);
            EXPECT_EQ(renderer.MeasureText(two, style, 1, whole.x * 0.6f), broken);
        }
    }
}

TEST_F(UiRenderTest, KoreanLabelDrawsInsideItsRect)
{
    struct Case {
        const char* text;
        FontFace font;
        float fontSize;
        TextAnchor alignment;
    } cases[] = {
        { "안녕하세요 텀블킨", FontFace::Title, 64, TextAnchor::MiddleCenter },
        { "똠방각하 뷁 쀍", FontFace::Body, 40, TextAnchor::UpperLeft },
        { "코인 1,280개를 모았습니다", FontFace::Body, 44, TextAnchor::LowerRight }, // wraps onto two lines
        { "최고 점수", FontFace::Title, 200, TextAnchor::MiddleCenter },
    };
    Rect area { 140, 700, 800, 500 };
    for (auto c : cases) {
        SceneObject& label = Element(area);
        auto& text = label.AddComponent<Text>();
        text.text = c.text;
        text.font = c.font;
        text.fontSize = c.fontSize;
        text.alignment = c.alignment;
        text.color = { 1, 1, 1, 1 };
        Coverage coverage = Count(Draw(), OnScreen(area));
        EXPECT_GT(coverage.inside, 40) << c.text;
        EXPECT_EQ(coverage.outside, 0) << c.text;
        DestroyImmediate(label);
    }
}

TEST_F(UiRenderTest, TextAlignmentMovesTheInkWithinTheRect)
{
    Rect area { 0, 0, 1080, 1920 };
    SceneObject& label = Element(area);
    auto& text = label.AddComponent<Text>();
    text.text = "가";
    text.fontSize = 120;
    text.color = { 1, 1, 1, 1 };
    struct Case {
        TextAnchor alignment;
        Rect screenQuarter; // where the ink must be
    } cases[] = {
        { TextAnchor::UpperLeft, { 0, H / 2.0f, W / 2.0f, H / 2.0f } },
        { TextAnchor::LowerRight, { W / 2.0f, 0, W / 2.0f, H / 2.0f } },
        { TextAnchor::LowerLeft, { 0, 0, W / 2.0f, H / 2.0f } },
    };
    for (auto c : cases) {
        text.alignment = c.alignment;
        Coverage coverage = Count(Draw(), c.screenQuarter);
        EXPECT_GT(coverage.inside, 20) << static_cast<int>(c.alignment);
        EXPECT_EQ(coverage.outside, 0) << static_cast<int>(c.alignment);
    }
}

TEST_F(UiRenderTest, ImageShapesFillWhatTheirShapeSays)
{
    Rect area { 240, 560, 600, 800 }; // 150 x 200 on screen, from (60, 140)
    SceneObject& element = Element(area);
    auto& image = element.AddComponent<Image>();
    image.color = { 0, 1, 0, 1 };
    Rect s = OnScreen(area);
    struct Case {
        ImageShape shape;
        bool corner, edgeMiddle, centre;
    } cases[] = {
        { ImageShape::Rectangle, true, true, true },
        { ImageShape::RoundedRect, false, true, true },
        // The circle is as wide as the rect: it touches the side edges but
        // leaves the top edge's middle (the rect is taller than wide).
        { ImageShape::Circle, false, false, true },
    };
    for (auto c : cases) {
        image.shape = c.shape;
        image.radius = 80;
        Texture2D shot = Draw();
        auto green = [&](float x, float y) { return Near(shot.GetPixel(static_cast<int>(x), static_cast<int>(y)), { 0, 1, 0 }); };
        EXPECT_EQ(green(s.x + 1, s.y + 1), c.corner) << static_cast<int>(c.shape);
        EXPECT_EQ(green(s.x + s.width / 2, s.y + s.height - 2), c.edgeMiddle) << static_cast<int>(c.shape);
        EXPECT_EQ(green(s.x + s.width / 2, s.y + s.height / 2), c.centre) << static_cast<int>(c.shape);
        EXPECT_EQ(Count(shot, s).outside, 0) << static_cast<int>(c.shape);
    }
}

TEST_F(UiRenderTest, EveryIconDrawsInsideItsSquareAndUnknownNamesDrawNothing)
{
    Rect area { 340, 760, 400, 400 };
    SceneObject& element = Element(area);
    auto& image = element.AddComponent<Image>();
    image.shape = ImageShape::Icon;
    image.color = { 1, 1, 1, 1 };
    for (const std::string& name : Image::IconNames()) {
        image.icon = name;
        Coverage coverage = Count(Draw(), OnScreen(area));
        EXPECT_GT(coverage.inside, 400) << name; // of 10,000 pixels
        EXPECT_LT(coverage.inside, 9000) << name << " is a shape, not a filled square";
        EXPECT_EQ(coverage.outside, 0) << name;
    }
    image.icon = "no-such-icon";
    EXPECT_EQ(Count(Draw(), OnScreen(area)).inside, 0);
}

TEST_F(UiRenderTest, HiddenElementsAndTheirChildrenAreNotDrawn)
{
    SceneObject& parent = Element({ 0, 0, 540, 960 });
    parent.AddComponent<Image>().color = { 1, 0, 0, 1 };
    SceneObject& child = Element({ 540, 960, 540, 960 }, &parent.transform());
    child.AddComponent<Image>().color = { 0, 0, 1, 1 };
    Texture2D both = Draw();
    EXPECT_TRUE(Near(both.GetPixel(10, 10), { 1, 0, 0 }));
    EXPECT_TRUE(Near(both.GetPixel(W - 10, H - 10), { 0, 0, 1 })) << "the child is placed inside the parent's rect";
    parent.SetActive(false);
    EXPECT_EQ(Count(Draw(), { 0, 0, 0, 0 }).outside, 0);
}

TEST_F(UiRenderTest, ScaledElementsDrawWhereTheirCanvasRectSays)
{
    // A panel shrunk to half about its pivot (lower left), holding a button
    // in its top right corner: the button shrinks with it, and is drawn
    // exactly where InCanvas places it.
    SceneObject& panel = Element({ 140, 560, 800, 800 });
    panel.transform().SetLocalScale({ 0.5f, 0.5f, 1 });
    SceneObject& button = Element({ 600, 600, 200, 200 }, &panel.transform());
    button.AddComponent<Image>().color = { 1, 1, 0, 1 };

    auto rect = RectTransform::InCanvas(button, W, H);
    ASSERT_TRUE(rect.has_value());
    // The panel now covers 140..540 x 560..960; the button its top right 100 x 100.
    EXPECT_FLOAT_EQ(rect->x, 440);
    EXPECT_FLOAT_EQ(rect->y, 860);
    EXPECT_FLOAT_EQ(rect->width, 100);
    EXPECT_FLOAT_EQ(rect->height, 100);
    Coverage coverage = Count(Draw(), OnScreen(*rect));
    EXPECT_EQ(coverage.inside, 25 * 25);
    EXPECT_EQ(coverage.outside, 0);

    SceneObject& loose = engine->CreateObject("Loose");
    EXPECT_FALSE(RectTransform::InCanvas(loose, W, H).has_value()) << "not under a canvas";
}

// One toast at a time, never two over each other, in a band near the top of
// the screen and nothing of it over the button rows below.
TEST_F(UiRenderTest, ToastsShowOneAfterAnotherClearOfTheButtonRows)
{
    Toasts::Post("첫 번째 알림");
    Toasts::Post("두 번째 알림");
    ToastOverlay& overlay = system->toasts();
    overlay.Update(0.5f);
    ASSERT_NE(overlay.current(), nullptr);
    EXPECT_EQ(*overlay.current(), "첫 번째 알림");
    EXPECT_EQ(overlay.waiting(), 1u);

    system->ui().Begin(system->screen());
    system->ui().End();
    overlay.Draw(system->ui(), system->screen());
    Texture2D shot = ReadBack(system->screen());
    // 250 to 410 reference pixels from the top.
    Coverage coverage = Count(shot, OnScreen({ 0, 1920 - 410, 1080, 160 }));
    EXPECT_GT(coverage.inside, 200);
    EXPECT_EQ(coverage.outside, 0);

    overlay.Update(Toasts::DURATION - 0.5f);
    ASSERT_NE(overlay.current(), nullptr);
    EXPECT_EQ(*overlay.current(), "두 번째 알림");
    overlay.Update(Toasts::DURATION);
    EXPECT_EQ(overlay.current(), nullptr);
}

TEST_F(UiRenderTest, RenderTargetReadsBackEqualToTheScreen)
{
    // The lookdev-style capture: draw the main camera into a temporary
    // target and compare with the screen it drew a moment before.
    MakeShape(PrimitiveMesh::Sphere, { 0, 0, 4 }, { 1, 0.5f, 0.2f });
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    Texture2D screen = Draw();
    RenderTexture& temporary = RenderTexture::GetTemporary(W, H, 24);
    camera->targetTexture = &temporary;
    system->renderer().RenderCamera(*camera, temporary);
    camera->targetTexture = nullptr;
    RenderTexture::active = &temporary;
    Texture2D captured(W, H, TextureFormat::RGB24);
    ASSERT_TRUE(captured.ReadPixels({ 0, 0, W, H }, 0, 0));
    RenderTexture::active = nullptr;
    RenderTexture::ReleaseTemporary(temporary);
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 7)
            ASSERT_EQ(captured.GetPixel(x, y), screen.GetPixel(x, y)) << x << ", " << y;
    EXPECT_FALSE(captured.ReadPixels({ 0, 0, W + 1, H }, 0, 0)) << "no rect larger than the source";
}

} // namespace
} // namespace tk::test
