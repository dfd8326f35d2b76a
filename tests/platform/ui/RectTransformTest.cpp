/*
 * Checks the two steps that turn a UI layout into rectangles: a transform's anchors, pivot, size
 * and offset placed within a parent rect, and a canvas scaled to fit the screen. Each test walks a
 * table of worked cases on plain objects, with no scene or frame loop. Y grows upwards, so an
 * anchor of 1 is the parent's top edge.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tk::test {
namespace {

TEST(RectTransformTest, PlacesByAnchorsPivotSizeAndOffset)
{
    const Rect parent { 100, 200, 1000, 500 };
    // The size is the anchor span times the parent's size, plus sizeDelta: stretched, 1000 - 40 =
    // 960 wide. The pivot lands on the anchor plus the offset: in the last case 1100 - 5 = 1095,
    // so the left edge is 1095 - 300 = 795.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expected;
    } cases[] = {
        { "centred", { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 200, 100 }, { 0, 0 }, { 500, 400, 200, 100 } },
        { "top left corner", { 0, 1 }, { 0, 1 }, { 0, 1 }, { 200, 100 }, { 10, -20 }, { 110, 580, 200, 100 } },
        { "stretched with margins", { 0, 0 }, { 1, 1 }, { 0.5f, 0.5f }, { -40, -20 }, { 0, 0 }, { 120, 210, 960, 480 } },
        { "bottom strip", { 0, 0 }, { 1, 0 }, { 0.5f, 0 }, { 0, 80 }, { 0, 30 }, { 100, 230, 1000, 80 } },
        { "pivot at right", { 1, 0.5f }, { 1, 0.5f }, { 1, 0.5f }, { 300, 50 }, { -5, 0 }, { 795, 425, 300, 50 } },
    };
    for (auto& c : cases) {
        RectTransform t;
        t.anchorMin = c.anchorMin;
        t.anchorMax = c.anchorMax;
        t.pivot = c.pivot;
        t.sizeDelta = c.sizeDelta;
        t.anchoredPosition = c.anchoredPosition;
        Rect r = t.Place(parent);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.name;
    }
}

TEST(RectTransformTest, CanvasFitsThePortraitReferenceInAnyScreen)
{
    // The scale is the smaller of width / 1080 and height / 1920, and the canvas is the screen
    // divided by it: 1080 / 0.5625 = 1920 wide for the square.
    struct Case {
        int width, height;
        float scale, canvasWidth, canvasHeight;
    } cases[] = {
        { 1080, 1920, 1, 1080, 1920 },
        { 540, 960, 0.5f, 1080, 1920 },
        { 1080, 1080, 0.5625f, 1920, 1920 }, // square: height decides, wider canvas
        { 2160, 3840, 2, 1080, 1920 },
    };
    Canvas canvas;
    for (auto c : cases) {
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(c.width, c.height), c.scale) << c.width << "x" << c.height;
        Rect area = canvas.CanvasRect(c.width, c.height);
        EXPECT_FLOAT_EQ(area.width, c.canvasWidth);
        EXPECT_FLOAT_EQ(area.height, c.canvasHeight);
    }
}

} // namespace
} // namespace tk::test
