// The carousel after the finger lifts: the choice of the nearest character,
// the glide of both styles, the tick, and the spin and turn-back of the
// current character.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "support/CarouselFixture.h"

namespace tk::test {

// Tests the carousel's movement after a release by stepping frames and comparing clone positions,
// ring angle and yaw with computed values. Some tests start a snap routine directly with a chosen
// distance or angle; others go through Drag, which also picks the character and stops and restarts
// the spin. The row moves at constant speed for 0.3 s, while the ring closes a fraction of the
// remaining angle each frame, so their expected values and tolerances differ. A routine takes its
// first step as it is started, before the next frame, and the frame counts allow for that.
class CarouselSnap : public CarouselFixture {
protected:
    float Yaw(int i) { return Clone(i).eulerAngles().y; }
};

TEST_F(CarouselSnap, TheLineGlidesAtOneSpeedForTheSnapTimeAndStopsExactly)
{
    // Started outside a frame, the first step uses the last frame's 1/30 s:
    // nine steps of a ninth of the distance.
    for (float distance : { 0.0f, 1.2f, -4.4f, 10.0f, -0.001f }) {
        SCOPED_TRACE(distance);
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Line, 3, 1);
        std::vector<float> start;
        for (int i = 0; i < 3; ++i)
            start.push_back(Clone(i).localPosition().x);
        carousel.StartRoutine(carousel.SnapAndRotate(distance));
        EXPECT_EQ(Ticks(), 1) << "one tick, also for no distance";
        Frames(4);
        // The step taken at the start and four frames make five of the nine steps: for 1.2 the row
        // has moved 0.667. The tolerance grows with the distance, as the rounding error does.
        EXPECT_NEAR(Clone(0).localPosition().x - start[0], distance * 5 / 9, std::abs(distance) * 1e-4 + 1e-6);
        Frames(5);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Clone(i).localPosition().x, start[i] + distance, 1e-5) << i;
        Frames(3);
        EXPECT_NEAR(Clone(0).localPosition().x, start[0] + distance, 1e-5) << "and stays";
    }
}

// Frame times that do not divide the snap time: the step that would pass the
// target is cut to what remains, so the row never overshoots and stops exactly.
TEST_F(CarouselSnap, WithUnevenFrameTimesTheLineStillStopsExactly)
{
    // With a first step of 1/30 s, the frame of 0.11 s takes the total from 0.196 to 0.306 s, past
    // the snap time. For a distance of 1.2, at 4 units a second, that step would be 0.44 where
    // only about 0.415 remains.
    const float frameTimes[] = { 0.05f, 0.013f, 0.071f, 0.029f, 0.11f, 0.017f };
    for (float distance : { 1.2f, -4.4f }) {
        SCOPED_TRACE(distance);
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Line, 3, 1);
        const float start = Clone(0).localPosition().x;
        carousel.StartRoutine(carousel.SnapAndRotate(distance));
        for (int frame = 0; frame < 40; ++frame) {
            float dt = frameTimes[frame % std::size(frameTimes)];
            engine->RunFrame(dt, dt);
            float moved = Clone(0).localPosition().x - start;
            EXPECT_LE(std::abs(moved), std::abs(distance) + 1e-5f) << "frame " << frame << " went past the target";
        }
        EXPECT_NEAR(Clone(0).localPosition().x, start + distance, 1e-5);
    }
}

TEST_F(CarouselSnap, AReleaseChoosesTheNearestCloneAndGlidesItOntoTheCentre)
{
    struct Case {
        const char* name;
        std::vector<Vec2> samples;
        int chosen;
    };
    // From position 2 of five, 3 units apart; a 30 pixel sample moves 0.75.
    const Case cases[] = {
        { "a little right: back to the same", Steps(500, 30, 1), 2 },
        { "right past half a spacing", Steps(500, 30, 3), 1 },
        { "left past the end of the row", Steps(500, -30, 20), 4 },
        { "right past the start of the row", Steps(500, 30, 20), 0 },
    };
    // Three samples move the row 2.25, which puts clone 1 at 0.75 from the centre and clone 2 at
    // 2.25, so 1 is chosen. One sample moves 0.75, under half the spacing, and 2 stays. Twenty
    // move 15 units, beyond the 6 to either end, so the end clone is the nearest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Line, 5, 2);
        Drag(500, c.samples);
        EXPECT_EQ(CurrentIndex(), c.chosen);
        EXPECT_EQ(carousel.lastCurrentCharacter, carousel.characterList[2]);
        EXPECT_EQ(Ticks(), 1);
        Frames(10); // 0.3 s and a frame
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(Clone(i).localPosition().x, CENTER.x + 3.0f * static_cast<float>(i - c.chosen), 1e-4) << i;
            // Only the chosen clone stands 2 units forward in z; the others must be back on the
            // row's own depth.
            EXPECT_NEAR(Clone(i).localPosition().z, i == c.chosen ? CENTER.z + 2 : CENTER.z, 1e-4) << i;
        }
        EXPECT_TRUE(carousel.isCurrentCharacterRotating);
    }
}

TEST_F(CarouselSnap, ADragDuringAGlideTakesTheRowOverAndTheNextGlideStillLandsExactly)
{
    for (ScrollerStyle style : { ScrollerStyle::Line, ScrollerStyle::Circle }) {
        TearDown();
        SetUp();
        auto& carousel = Build(style, 5, 2);
        Drag(500, Steps(500, 30, 3)); // glides on to position 1
        Drag(590, Steps(590, -30, 2)); // released while that glide is a third of the way

        Frames(12);
        // Which character wins is left open; what counts is that it lands exactly. A first glide
        // still running would add its own steps to the second and shift the row off the centre.
        int chosen = CurrentIndex();
        if (style == ScrollerStyle::Line) {
            EXPECT_NEAR(Clone(chosen).localPosition().x, CENTER.x, 1e-4);
        } else {
            EXPECT_NEAR(carousel.currentAngle, carousel.characterAngleSpace * static_cast<float>(chosen), 0.01f);
        }
        EXPECT_TRUE(carousel.isCurrentCharacterRotating);
    }
}

TEST_F(CarouselSnap, OnATieTheEarlierCloneIsTheNearest)
{
    auto& carousel = Build(ScrollerStyle::Line, 4, 0);
    // Clones 0 and 1 lie 1.5 to either side of the centre, a tie; 2 and 3 have the same x offsets
    // but are 5 further in z and must lose. Moving clone 1 to 1.4999 is then enough for it to win.
    for (int i = 0; i < 4; ++i)
        Clone(i).SetLocalPosition(CENTER + Vec3(i % 2 ? 1.5f : -1.5f, 0, i < 2 ? 0 : 5));
    EXPECT_EQ(carousel.FindCharacterNearestToCenter(), carousel.characterList[0].get());
    Clone(1).SetLocalPosition(CENTER + Vec3(1.4999f, 0, 0));
    EXPECT_EQ(carousel.FindCharacterNearestToCenter(), carousel.characterList[1].get());
}

TEST_F(CarouselSnap, TheRingChoosesByTheRoundedAngle)
{
    auto& carousel = Build(ScrollerStyle::Circle, 5, 0);
    const float space = TWO_PI / 5;
    struct Case {
        float angle; // in spacings
        int chosen;
    };
    // Halves round to the even position: 0.5 gives 0, while 1.5 and 2.5 both give 2. The result
    // wraps around the ring: 4.6 rounds to 5, which is position 0, and -0.6 to -1, which is
    // position 4.
    for (Case c : { Case { 0.3f, 0 }, Case { 0.5f, 0 }, Case { 1.5f, 2 }, Case { 2.5f, 2 }, Case { 3.6f, 4 },
             Case { 4.6f, 0 }, Case { 5, 0 }, Case { -0.6f, 4 } }) {
        carousel.currentAngle = c.angle * space;
        EXPECT_EQ(carousel.FindCharacterNearestToCenterCircleVer(), carousel.characterList[c.chosen].get()) << c.angle;
    }
}

TEST_F(CarouselSnap, TheRingClosesMostOfTheRemainingAngleEachFrameAndSettles)
{
    // At 60 frames per second each frame closes 10 * (2 pi / 5) / 60 / 0.3,
    // about 0.7, of what remains.
    const float space = TWO_PI / 5;
    const float fraction = 10 * space / 60 / 0.3f;
    struct Case {
        float from; // in spacings
        int target;
    };
    for (Case c : { Case { 0.3f, 0 }, Case { 2.6f, 3 }, Case { 4.7f, 5 }, Case { 1.45f, 1 } }) {
        SCOPED_TRACE(c.from);
        TearDown();
        SetUp();
        Time::SetTargetFrameRate(60);
        auto& carousel = Build(ScrollerStyle::Circle, 5, 0);
        Frames(1); // a frame of 1/60 s before the glide starts
        carousel.currentAngle = c.from * space;
        float target = static_cast<float>(c.target) * space;
        float remaining = carousel.currentAngle - target;
        carousel.StartRoutine(carousel.SnapAndRotateCircleVer());
        int frames = 0;
        while (std::abs(remaining) > 0.01f && frames < 30) {
            // The routine's first step is already done here, so the check comes before the frame.
            // From 0.3 spacings the remainder runs 0.377, 0.114, 0.034, 0.0104, 0.003 and the loop
            // ends after four passes.
            float now = carousel.currentAngle - target;
            EXPECT_NEAR(now, remaining * (1 - fraction), 1e-4) << "frame " << frames;
            remaining = now;
            ASSERT_GE(carousel.currentAngle, 0);
            ASSERT_LE(carousel.currentAngle, TWO_PI);
            Frames(1);
            ++frames;
        }
        EXPECT_LE(frames, 6);
        float settled = carousel.currentAngle;
        Frames(5);
        EXPECT_EQ(carousel.currentAngle, settled) << "within 0.01 it stops, uncorrected";
        EXPECT_NEAR(settled, target, 0.01f);
        EXPECT_NEAR(Clone(c.target % 5).localScale().x, 1.5f, 0.02f);
    }
}

TEST_F(CarouselSnap, AtThirtyFramesTheRingLandsInOneFrameWithoutLeavingItsRange)
{
    // Here a frame's fraction would be 1.4: the glide stops at the whole
    // instead of overshooting across 2 pi.
    const float space = TWO_PI / 5;
    for (float from : { 4.7f, 0.2f, 2.4f }) {
        SCOPED_TRACE(from);
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Circle, 5, 0);
        carousel.currentAngle = from * space;
        carousel.StartRoutine(carousel.SnapAndRotateCircleVer());
        // Checked before any frame, as the first step already covers the whole way. From 4.7
        // spacings a fraction of 1.4 would reach about 5.12, beyond 2 pi; it must stop at 5.
        EXPECT_NEAR(carousel.currentAngle, space * std::round(from), 1e-5);
        Frames(3);
        EXPECT_NEAR(carousel.currentAngle, space * std::round(from), 1e-5);
    }
}

TEST_F(CarouselSnap, EveryReleaseAfterADragTicksOnceAndATapNever)
{
    for (ScrollerStyle style : { ScrollerStyle::Line, ScrollerStyle::Circle }) {
        TearDown();
        SetUp();
        Build(style, 5, 2);
        Drag(500, {}); // a tap
        EXPECT_EQ(Ticks(), 0);
        Drag(500, Steps(500, 30, 3));
        EXPECT_EQ(Ticks(), 1);
        // Without this wait the earlier tick would still be counted, and the next release could
        // not be told from it.
        Frames(30); // the copy's count runs out after 0.7 s
        EXPECT_EQ(Ticks(), 0);
        Drag(500, Steps(500, 10, 1)); // ends on the same character
        EXPECT_EQ(Ticks(), 1);
    }
}

TEST_F(CarouselSnap, TheCurrentCharacterSpinsAndADragTurnsItBack)
{
    struct Case {
        const char* name;
        std::vector<Vec2> samples;
        int chosen;
    };
    for (const Case& c : { Case { "back to the same", Steps(500, 10, 1), 2 }, Case { "on to another", Steps(500, 30, 3), 1 } }) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Line, 5, 2);
        Frames(29);
        EXPECT_NEAR(Yaw(2), 30, 1.1f) << "30 degrees a second";
        Drag(500, c.samples);
        EXPECT_EQ(CurrentIndex(), c.chosen);
        Frames(30);
        EXPECT_TRUE(carousel.isCurrentCharacterRotating);
        float yaw = Yaw(c.chosen);
        Frames(3);
        EXPECT_NEAR(Yaw(c.chosen), yaw + 3, 1e-3) << "spinning again once the glide ends";
        // When the drag returns to the same character, clone 2 is spinning again and has no rest
        // position to check.
        if (c.chosen != 2) {
            EXPECT_NEAR(Yaw(2), 0, 1e-3) << "the one left behind is back at rest";
        }
    }
}

TEST_F(CarouselSnap, AHalfTurnBackFrom350DegreesGoesTheLongWay)
{
    auto& carousel = Build(ScrollerStyle::Line, 3, 1);
    carousel.StopRotateCurrentCharacter(false);
    Clone(1).SetEulerAngles({ 0, 350, 0 });
    // The spin was stopped so that nothing moves the yaw set by hand; the flag makes the drag
    // treat the clone as spinning and start the turn back.
    carousel.isCurrentCharacterRotating = true; // as a spin would leave it
    // The drag that passes the threshold stops the spin and starts the turn.
    Drag(500, Steps(500, 30, 1), false);
    EXPECT_FALSE(carousel.isCurrentCharacterRotating);
    std::vector<float> yaws { Yaw(1) };
    // Records the yaw after each frame and ends only on exactly 0, so a turn that stops just short
    // runs into the 120 frame limit and fails the time check.
    int frames = FramesUntil(
        [&] {
            yaws.push_back(Yaw(1));
            return yaws.back() == 0;
        },
        120);
    // 350 degrees at 180 a second: 1.94 s, through every angle in between.
    EXPECT_NEAR(static_cast<float>(frames + 1) / 30, 350.0f / 180, 1.0f / 30);
    // Read backwards the yaws must rise, so they never grew during the turn; the short way, up
    // through 360, would break this. At 6 degrees a frame, one sample must fall in the 10 degree
    // window around 180.
    EXPECT_TRUE(std::is_sorted(yaws.rbegin(), yaws.rend()));
    EXPECT_TRUE(std::any_of(yaws.begin(), yaws.end(), [](float y) { return y > 175 && y < 185; }));
    EXPECT_NEAR(Clone(1).eulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(Clone(1).eulerAngles().z, 0, 1e-3);
}

TEST_F(CarouselSnap, TheSpinResumesWhenTheMenuComesBack)
{
    auto& carousel = Build(ScrollerStyle::Circle, 3, 0);
    SceneObject& panel = carousel.sceneObject();
    panel.SetActive(false);
    Frames(3);
    panel.SetActive(true);
    EXPECT_TRUE(carousel.isCurrentCharacterRotating);
    // Read after the panel is active again, so the check does not depend on the yaw it had while
    // hidden. Three frames are 0.1 s, or 3 degrees.
    float yaw = Yaw(0);
    Frames(3);
    EXPECT_NEAR(Yaw(0), yaw + 3, 1e-3);
}

} // namespace tk::test
