// A vertical list of 30 rows of 100 reference pixels in a 500 pixel
// viewport, scrolled by the wheel and dragged by the scripted pointer.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VerticalLayout.h"
#include "support/UiFixture.h"

namespace tk::test {
namespace {

constexpr float VIEW = 500, ROW = 100, SPACING = 10, PADDING = 20;
// 30 rows, 29 gaps, padding at both ends: 3330; the range is what does not fit.
constexpr float CONTENT = 30 * ROW + 29 * SPACING + 2 * PADDING;
// 3330 - 500 = 2830. The offset runs from 0 at the top of the list to this value at the bottom,
// while the normalized y runs the other way, from 1 to 0.
constexpr float RANGE = CONTENT - VIEW;

// Builds the list afresh for each test and records every reported y in `reported`, so tests can
// check how often a change is announced as well as where the list ends up.
class ScrollList : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Image& viewport = Panel("list", { 140, 700, 800, VIEW });
        viewport.sceneObject().AddComponent<RectMask>();
        SceneObject& content = engine->CreateObject("content", &viewport.transform());
        auto& placement = content.AddComponent<RectTransform>();
        // Anchored to the viewport's top edge across its full width, with the pivot at the top, so
        // the content grows downwards as rows are added. The zero height is replaced by the
        // layout.
        placement.anchorMin = { 0, 1 };
        placement.anchorMax = { 1, 1 };
        placement.pivot = { 0.5f, 1 };
        placement.sizeDelta = { 0, 0 };
        auto& layout = content.AddComponent<VerticalLayout>();
        layout.spacing = SPACING;
        layout.paddingTop = layout.paddingBottom = PADDING;
        for (int i = 0; i < 30; ++i) {
            rows.push_back(&Panel("row", { 0, 0, 0, ROW }, &content.transform()));
        }
        view = &viewport.sceneObject().AddComponent<ScrollView>();
        view->content = &placement;
        // Subscribed before the first frames run, so the initial position is reported too; the
        // wheel test relies on finding it.
        token = view->onValueChanged.Subscribe([this](Vec2 v) { reported.push_back(v.y); });
        Frames(2);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the base class tears the
        // scene down.
        view->onValueChanged.Unsubscribe(token);
        UiFixture::TearDown();
    }
    // Frames until the list stops moving (at most `limit`).
    int Settle(int limit = 300)
    {
        float last = view->offset();
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            // Both conditions count: an unchanged offset with some velocity left is not yet at
            // rest. At least one frame always runs.
            if (view->offset() == last && view->velocity() == 0)
                return i;
            last = view->offset();
        }
        // Never settled; being negative, it fails the tests' "greater than" checks.
        return -1;
    }
    float Y() const { return view->normalizedPosition().y; }

    ScrollView* view = nullptr;
    std::vector<Image*> rows;
    std::vector<float> reported;
    EventToken token;
};

TEST_F(ScrollList, LayoutStacksTheRowsAndSizesTheContent)
{
    EXPECT_FLOAT_EQ(view->content->laidOut.height, CONTENT);
    Rect first = rows[0]->GetComponent<RectTransform>()->laidOut;
    Rect second = rows[1]->GetComponent<RectTransform>()->laidOut;
    Rect content = view->content->laidOut;
    // The viewport spans y 700 to 1200. The first row therefore starts at 1180 and ends at 1080,
    // and the second starts at 1070, one gap lower. Rows are created with width 0 and get the
    // viewport's 800 from the layout.
    EXPECT_FLOAT_EQ(content.y + content.height, 1200) << "its top at the viewport's top";
    EXPECT_FLOAT_EQ(first.y + first.height, content.y + content.height - PADDING);
    EXPECT_FLOAT_EQ(first.y - (second.y + second.height), SPACING);
    EXPECT_FLOAT_EQ(first.width, 800);
}

TEST_F(ScrollList, WheelPositionsFromTopToBottomAndEachChangeIsReported)
{
    EXPECT_FLOAT_EQ(Y(), 1);
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back(), 1);
    reported.clear();
    struct Case {
        float notches;
        float y;
    } cases[] = {
        { -RANGE / 2 / 90, 0.5f }, // halfway down (90 reference pixels a notch)
        { 0, 0.5f },
        { -1000, 0 },               // the wheel stops at the bottom end
        { 1000, 1 },
    };
    // Counts a report for each case that turns the wheel, which holds only because every such case
    // really moves the list. A case that scrolled further at an end it had already reached would
    // need a different count.
    size_t expectedReports = 0;
    for (const Case& c : cases) {
        Move({ 540, 950 });
        scripted->Scroll({ 0, c.notches });
        Frames(1);
        EXPECT_NEAR(Y(), c.y, 1e-4) << c.notches;
        expectedReports += c.notches != 0 ? 1 : 0;
        EXPECT_EQ(reported.size(), expectedReports) << "one report per change, none without";
        if (!reported.empty()) {
            EXPECT_NEAR(reported.back(), c.y, 1e-4);
        }
    }
}

TEST_F(ScrollList, WheelOutsideTheListDoesNothing)
{
    // Y 300 is below the viewport, whose lower edge is at 700.
    Move({ 540, 300 });
    scripted->Scroll({ 0, -3 });
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 1);
}

TEST_F(ScrollList, PulledPastTheBottomReadsBelowZeroThenSpringsBack)
{
    view->SetNormalizedPosition(0);
    Frames(1);
    // Drops the reports of the jump to the bottom, so only the drag and the spring back are
    // counted.
    reported.clear();
    Press({ 540, 800 });
    Frames(1);
    for (float y = 820; y <= 1100; y += 20) { // drag up: the content follows past its end
        Move({ 540, y });
        Frames(1);
    }
    EXPECT_LT(Y(), 0);
    float pulled = view->offset() - RANGE;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 300) << "elastic: less than the pointer moved";
    size_t whileDragging = reported.size();
    EXPECT_GE(whileDragging, 10u);
    Release();
    EXPECT_GT(Settle(), 0);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_GT(reported.size(), whileDragging);
    EXPECT_FLOAT_EQ(reported.back(), 0);
    // Starts one past the first report after the release, so only spring-back values are compared
    // with each other. Never falling and ending at 0 means none of them rose above 0.
    for (size_t i = whileDragging + 1; i < reported.size(); ++i)
        EXPECT_GE(reported[i], reported[i - 1]) << "springs back without overshooting";
}

TEST_F(ScrollList, AFlickGlidesOnAndSlowsDown)
{
    Press({ 540, 760 });
    Frames(1);
    // Six moves of 40 pixels, one a frame, give the list its speed; it starts at the top, so
    // dragging up raises the offset.
    for (float y = 800; y <= 1000; y += 40) {
        Move({ 540, y });
        Frames(1);
    }
    float atRelease = view->offset();
    Release();
    Frames(1);
    float speed = view->velocity();
    EXPECT_GT(speed, 0);
    EXPECT_GT(Settle(), 5);
    EXPECT_GT(view->offset(), atRelease + 50) << "glided on after the release";
    EXPECT_LE(view->offset(), RANGE);
    EXPECT_EQ(view->velocity(), 0);
}

TEST_F(ScrollList, ShortContentReadsZeroUnlessPulledDown)
{
    // Three rows remain: 3 * 100 + 2 * 10 + 2 * 20 = 360, less than the 500 pixel viewport. With
    // no range to scroll, the position reads 0 at rest and 1 while pulled down.
    for (size_t i = 3; i < rows.size(); ++i)
        rows[i]->sceneObject().SetActive(false);
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 0);
    Press({ 540, 900 });
    Frames(1);
    Move({ 540, 700 }); // pulled down past the top
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 1);
    Release();
    Settle();
    EXPECT_FLOAT_EQ(Y(), 0);
}

} // namespace
} // namespace tk::test
