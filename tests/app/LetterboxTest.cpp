#include <gtest/gtest.h>

#include "app/WindowedLoop.h"

namespace tk::test {
namespace {

TEST(LetterboxTest, KeepsThePortraitPictureWithBarsAtTheSidesOrTop)
{
    struct Case {
        int width, height;
        Rect expected;
    } cases[] = {
        { 540, 960, { 0, 0, 540, 960 } },      // exact
        { 1080, 1920, { 0, 0, 1080, 1920 } },  // HiDPI drawable of the same window
        { 1920, 1080, { 656, 0, 608, 1080 } }, // landscape fullscreen: bars at the sides
        { 540, 1200, { 0, 120, 540, 960 } },   // taller: bars above and below
        { 1, 1, { 0, 0, 1, 1 } },              // never empty
    };
    for (auto c : cases) {
        Rect r = app::Letterbox(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(r.height, c.expected.height) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace tk::test
