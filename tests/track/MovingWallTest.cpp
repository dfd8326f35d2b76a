/*
 * Checks how wall segments pick their frequency bands and how their width follows a target. The
 * band mapping is a pure function and is tested with a table. The other tests place a segment at a
 * chosen distance ahead of the camera, change its targetScale or the shared sampleDownData of the
 * SoundManager, run a frame and read the width back from the transform.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/SoundManager.h"
#include "platform/core/Camera.h"
#include "support/RunFixture.h"
#include "track/MovingWall.h"

namespace tk::test {

using game::MovingWall;
using game::SoundManager;

TEST(MovingWallBands, RowPositionsMapToTheirTwoBands)
{
    struct Case {
        float indexY;
        int segments, bands;
        int sampleIndex;
        float weight;
    };
    // The expected values follow (segments - 1 - indexY) x (bands - 1) / (segments - 1): the whole
    // part is the index and the square root of the fraction is the weight. Row 10 of 50 over 16
    // bands gives 39 x 15 / 49 = 11.94, so index 11 and a weight of about 0.97.
    const Case cases[] = {
        { 0, 50, 8, 6, 0 },                        // clamped so that the band above exists
        { 49, 50, 8, 0, 0 },
        { 25, 50, 8, 3, std::sqrt(3.0f / 7.0f) },  // 24 x 7 / 49 = 3.43
        { 0, 50, 16, 14, 0 },
        { 10, 50, 16, 11, std::sqrt(39.0f * 15 / 49 - 11) },
    };
    for (const Case& c : cases) {
        // Neither -1 is a possible result, so an output that BandOf left unwritten would fail the
        // checks.
        int index = -1;
        float weight = -1;
        MovingWall::BandOf(c.indexY, c.segments, c.bands, index, weight);
        EXPECT_EQ(index, c.sampleIndex) << c.indexY << " of " << c.segments << " over " << c.bands;
        EXPECT_NEAR(weight, c.weight, 1e-4f) << c.indexY;
    }
}

class Walls : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Game().enableMovingWall = true;
        Frames(1);
        // Segments are placed relative to this stored value, so their distances hold only as long
        // as the camera stays where it was at the end of SetUp.
        cameraZ = Camera::Main()->transform().position().z;
    }
    // A segment `ahead` units in front of the camera, resting at width 1.
    MovingWall& Segment(float ahead)
    {
        SceneObject& o = engine->CreateObject("segment");
        o.transform().SetPosition({ 30, 0, cameraZ + ahead });
        auto& wall = AddInBatch<MovingWall>(o, [](MovingWall& w) {
            w.indexY = 49; // band 0 with weight 0
            w.targetScale = Vec3(1); // at rest
        });
        Frames(1);
        return wall;
    }
    // The music's level in band 0, as the walls read it in the next frame.
    void Band0(float level)
    {
        auto& bands = SoundManager::Instance->sampleDownData;
        std::fill(bands.begin(), bands.end(), 0.0f);
        bands[0] = level;
    }
    float Width(const MovingWall& w) const { return w.transform().localScale().x; }

    float cameraZ = 0;
};

TEST_F(Walls, OnlySegmentsInsideTheWindowAheadMove)
{
    struct Case {
        float ahead;
        bool moves;
    };
    // The window is open at both ends: exactly 100 and exactly 400 units ahead stay still.
    const Case cases[] = { { 100, false }, { 100.5f, true }, { 399, true }, { 400, false }, { 50, false } };
    for (const Case& c : cases) {
        MovingWall& wall = Segment(c.ahead);
        // A rise of 1 is large enough to be taken in a single frame, which is why the width can be
        // compared with exactly 2.
        wall.targetScale.x = 2;
        Frames(1);
        EXPECT_EQ(Width(wall), c.moves ? 2.0f : 1.0f) << c.ahead;
        DestroyImmediate(wall.sceneObject());
    }
}

TEST_F(Walls, ARiseAboveTheThresholdJumpsAndOthersEase)
{
    struct Case {
        float target;
        float widthAfterOneFrame;
    };
    // Easing covers the gap times the frame's seconds: a target of 1.05 gives 1 + 0.05 / 30, about
    // 1.0017. Falling is eased however large the gap is, as the last case shows.
    const float dt = 1.0f / 30;
    const Case cases[] = {
        { 1.2f, 1.2f },             // 0.2 above: at once
        { 1.05f, 1 + 0.05f * dt },  // 0.05 above: gradually
        { 0, 1 - dt },              // 1 below: falls by about a frame's seconds
    };
    for (const Case& c : cases) {
        MovingWall& wall = Segment(200);
        wall.targetScale.x = c.target;
        Frames(1);
        EXPECT_NEAR(Width(wall), c.widthAfterOneFrame, 1e-5f) << c.target;
        DestroyImmediate(wall.sceneObject());
    }
}

TEST_F(Walls, FollowingTheMusicLouderBandsStandTaller)
{
    MovingWall& wall = Segment(200);
    wall.followMusic = true;
    Band0(1); // as loud as the bars show
    Frames(1);
    EXPECT_FLOAT_EQ(Width(wall), 3); // 1 + 8 / 4
    Band0(0);
    Frames(1);
    // The target drops back to 1 at once, but the width only eases after it, so it is merely
    // required to have left 3.
    EXPECT_LT(Width(wall), 3); // easing back towards the rest width
    EXPECT_FLOAT_EQ(wall.targetScale.x, 1);
    EXPECT_LT(MovingWall::Loudness(0.001f), MovingWall::Loudness(0.01f));
}

TEST_F(Walls, NothingMovesWhileTheWallsAreSwitchedOff)
{
    Game().enableMovingWall = false;
    MovingWall& wall = Segment(200);
    wall.targetScale.x = 2;
    // With the walls switched on, one frame would have been enough to reach 2.
    Frames(3);
    EXPECT_EQ(Width(wall), 1);
}

} // namespace tk::test
