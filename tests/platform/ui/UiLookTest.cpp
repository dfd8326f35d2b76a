// Pixels that prove the kit's looks: text never spills out of its rect, and
// in the lookdev scene the pressed tint, the rows cut by the list's
// viewport and the modal window's dimmed backdrop.

#include <gtest/gtest.h>

#include "platform/ui/ModalBackdrop.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "support/UiFixture.h"

namespace tk::test {
namespace {

class UiLook : public UiDrawFixture {
protected:
    Texture2D Draw()
    {
        Frames(1);
        return ReadBack(render->screen());
    }
    // The pixel at a point given in reference pixels from the top left, as
    // the lookdev's layout is written.
    static Color At(const Texture2D& image, float x, float yFromTop)
    {
        return image.GetPixel(static_cast<int>(x * UI_SCALE), static_cast<int>((1920 - yFromTop) * UI_SCALE));
    }
};

TEST_F(UiLook, TextNeverSpillsOutOfItsRect)
{
    const Rect box { 200, 900, 680, 130 }; // reference pixels
    struct Case {
        const char* name;
        bool wrap, bestFit;
    } cases[] = { { "wrapped and cut", true, false }, { "one line, cut", false, false }, { "shrunk to fit", true, true } };
    for (const Case& c : cases) {
        SceneObject& element = Element(c.name, box);
        auto& text = element.AddComponent<Text>();
        text.text = "다람쥐 헌 쳇바퀴에 타고파. 아주아주 기다란 이름을 가진 달리기 선수가 여기 있습니다";
        text.color = { 1, 1, 1, 1 };
        text.fontSize = 64;
        text.wrap = c.wrap;
        text.bestFit = c.bestFit;
        text.minFontSize = 16;
        Texture2D image = Draw();
        int inside = 0, outside = 0;
        Rect onScreen = box.Scaled(UI_SCALE);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.GetPixel(x, y).r > 0.1f)
                    (onScreen.Contains({ x + 0.5f, y + 0.5f }) ? inside : outside) += 1;
        EXPECT_GT(inside, 200) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
        DestroyImmediate(element);
    }
}

TEST_F(UiLook, AClickPutsTheTextCaretAtTheNearestCodePoint)
{
    auto& field = Element("field", { 100, 800, 880, 120 }).AddComponent<TextInput>();
    field.text = "가나다라마바";
    field.fontSize = 60;
    field.padding = 20;
    Frames(1);
    struct Case {
        float x;
        int caret;
    } cases[] = { { 105, 0 }, { 960, 6 }, { 120 + 60 * 2.0f, 2 } }; // a Hangul syllable is about one em wide
    for (const Case& c : cases) {
        Press({ c.x, 860 });
        Frames(1);
        Release();
        Frames(1);
        EXPECT_TRUE(field.focused());
        EXPECT_EQ(field.caret(), c.caret) << "click at " << c.x;
        EXPECT_EQ(field.selectionAnchor(), c.caret);
    }
}

TEST_F(UiLook, LookdevShowsPressedTintClippedRowsAndTheDimBackdrop)
{
    std::vector<std::string> errors;
    scene::TemplateLibrary assets(TK_SOURCE_ASSETS_DIR);
    const auto* desc = assets.LoadSceneFile(assets.ScenePath("ui_lookdev"), errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
    DestroyImmediate(canvas->sceneObject());
    scene::TemplateLibrary::BuildScene(*desc);
    Frames(4);
    Texture2D dimmed = Draw();

    // The pressed button's face is the normal one's green times the pressed tint.
    Color normal = At(dimmed, 300, 330), pressed = At(dimmed, 300, 490);
    EXPECT_GT(normal.g, 0.2f);
    EXPECT_NEAR(pressed.g / normal.g, 0.74f, 0.06f);
    EXPECT_NEAR(pressed.r / normal.r, 0.74f, 0.1f);

    // The first row's gold medal is cut at the viewport's top edge.
    Color card = At(dimmed, 500, 1138), cutMedal = At(dimmed, 104, 1138), medal = At(dimmed, 104, 1162);
    EXPECT_TRUE(Near(cutMedal, card, 0.03f)) << "above the viewport: the card, not the medal";
    EXPECT_GT(medal.r - medal.b, 0.15f) << "inside the viewport: gold";

    // Closing the modal window lifts the veil off the sky.
    Color sky = At(dimmed, 1065, 1000);
    engine->FindFirstObjectOfType<ModalBackdrop>()->Close();
    Texture2D clear = Draw();
    Color open = At(clear, 1065, 1000);
    Color veil { 0.03f, 0.04f, 0.08f, 0.5f };
    Color expected { open.r * 0.5f + veil.r * 0.5f, open.g * 0.5f + veil.g * 0.5f, open.b * 0.5f + veil.b * 0.5f };
    EXPECT_TRUE(Near(sky, expected, 0.03f));
    EXPECT_GT(open.b, sky.b + 0.2f);
}

} // namespace
} // namespace tk::test
