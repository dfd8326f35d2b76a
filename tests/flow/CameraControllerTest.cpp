/*
 * Checks the damping function on its own first, then the camera that follows the runner in the
 * loaded run scene. The damping tests feed in one step at a time and read back both the result and
 * the velocity, which is passed by reference. The scene tests share a fixture that loads the run
 * and takes the camera from it. They then start, end or wipe a run through the game manager and
 * compare camera positions some frames apart, at 30 frames per second.
 */
#include <gtest/gtest.h>

#include "flow/CameraController.h"
#include "platform/core/Camera.h"
#include "platform/math/SmoothDamp.h"
#include "platform/gpu/Shader.h"
#include "support/RunFixture.h"

namespace tk::test {

TEST(SmoothDamp, ApproachesWithoutPassingAndStopsExactlyOnOvershoot)
{
    struct Case {
        Vec3 current, target, velocity;
        bool landsOnTarget;
    };
    // The second row would travel 500 / 30, about 16.7 units, in one step with only 10 to go, so
    // it must be clamped. The third starts at rest on its target, where both bounds are 10 and the
    // result has to stay put.
    const Case cases[] = {
        { { 0, 0, 0 }, { 0, 0, 10 }, { 0, 0, 0 }, false },
        { { 0, 0, 0 }, { 0, 0, 10 }, { 0, 0, 500 }, true }, // a fast start would pass it
        { { 0, 0, 10 }, { 0, 0, 10 }, { 0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        // The step writes the new velocity back, so it works on a copy of the constant row.
        Vec3 velocity = c.velocity;
        Vec3 result = math::SmoothDamp(c.current, c.target, velocity, 0.1f, 1.0f / 30);
        if (c.landsOnTarget) {
            EXPECT_EQ(result, c.target);
            EXPECT_EQ(velocity, Vec3(0));
        } else {
            EXPECT_GE(result.z, c.current.z);
            EXPECT_LE(result.z, c.target.z);
        }
    }
}

TEST(SmoothDamp, StepsByTheSpringsOwnConstants)
{
    struct Row {
        float current, target, velocity, smoothTime, dt;
        float result, newVelocity;
    };
    // Expected values for a single step. The third row moves downwards, so its new velocity is
    // negative; in the fourth the step of 0.2 is longer than the smoothing time of 0.1 and still
    // stops short of 10.
    const Row rows[] = {
        { 0, 10, 0, 0.1f, 1.0f / 30, 1.45137f, 68.38906f },
        { 0, 10, 20, 0.1f, 1.0f / 30, 1.79331f, 71.80851f },
        { 5, -5, 0, 0.3f, 1.0f / 30, 4.78949f, -11.86605f },
        { 0, 10, 0, 0.1f, 0.2f, 8.19625f, 28.86003f },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.result);
        Vec3 velocity { 0, 0, r.velocity };
        Vec3 result = math::SmoothDamp({ 0, 0, r.current }, { 0, 0, r.target }, velocity, r.smoothTime, r.dt);
        EXPECT_NEAR(result.z, r.result, 1e-4f);
        EXPECT_NEAR(velocity.z, r.newVelocity, 1e-3f);
    }
}

class FollowCamera : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(1);
        // Both pointers belong to the loaded scene and are taken after its first frame; they hold
        // as long as a test does not reload the scene.
        camera = &Camera::Main()->transform();
        controller = Camera::Main()->GetComponent<game::CameraController>();
    }
    Transform* camera = nullptr;
    game::CameraController* controller = nullptr;
};

TEST_F(FollowCamera, TrailsTheRunnerAlongZOnlyAndPublishesItsPosition)
{
    Vec3 start = camera->position();
    auto& runner = StartRun();
    Frames(90);
    Vec3 now = camera->position();
    EXPECT_EQ(now.x, start.x);
    EXPECT_EQ(now.y, start.y);
    float wanted = runner.transform().position().z + controller->originalDistance.z;
    // Following a steady 33 units per second lags about speed x smoothTime.
    EXPECT_GT(now.z, wanted - 5);
    EXPECT_LE(now.z, wanted + 0.01f);
    EXPECT_EQ(controller->camPos, now);
    // The position was read before this frame and the global matches it afterwards, although the
    // runner moves on: the shader gets the position from the end of the previous frame.
    Frames(1);
    EXPECT_EQ(Shader::GetGlobalVector("_CamPos"), Vec4(now, 0));
}

TEST_F(FollowCamera, StandsStillOutsideARunAndResetsToItsStart)
{
    Vec3 start = camera->position();
    StartRun();
    Frames(60);
    Game().GameOver();
    // Read before another frame runs, so any following after the end of the run would show in the
    // next 30 frames.
    Vec3 atDeath = camera->position();
    Frames(30);
    EXPECT_EQ(camera->position(), atDeath);
    Game().CleanScene();
    Frames(30);
    EXPECT_EQ(camera->position(), start);
}

TEST_F(FollowCamera, MeasuresItsOffsetOnceBehindAndAboveTheStandIn)
{
    // The scene's stand-in stands at (-12, 4, 0), the camera at (0, 48, -72).
    EXPECT_EQ(controller->originalDistance, Vec3(12, 44, -72));
}

// Each lock keeps its axis where the camera stands; an unlocked axis follows.
class FollowCameraLocks : public FollowCamera, public ::testing::WithParamInterface<std::pair<bool, bool>> { };

TEST_P(FollowCameraLocks, KeepTheirAxesAndTheCameraStaysBehindTheRunner)
{
    auto [lockX, lockY] = GetParam();
    Game().lockCameraMovementX = lockX;
    Game().lockCameraMovementY = lockY;
    Vec3 start = camera->position();
    auto& runner = StartRun();
    scripted->PressPointer({ 10, 10 }); // a hop to the right lane: x and y change
    Frames(1);
    scripted->ReleasePointer();
    Frames(14); // about the apex
    // About the apex the runner is near x = 0, so an unlocked camera belongs near x = 12, while a
    // locked one is still at 0. The unlocked axes trail their goal, hence the tolerances below.
    Vec3 wanted = runner.transform().position() + controller->originalDistance;
    Vec3 now = camera->position();
    EXPECT_LT(now.z, runner.transform().position().z);
    EXPECT_NEAR(now.z, wanted.z, 5);
    if (lockX)
        EXPECT_EQ(now.x, start.x);
    else
        EXPECT_NEAR(now.x, wanted.x, 3);
    if (lockY)
        EXPECT_EQ(now.y, start.y);
    else
        EXPECT_NEAR(now.y, wanted.y, 6);
}

INSTANTIATE_TEST_SUITE_P(XThenY, FollowCameraLocks,
    ::testing::Values(std::pair { true, true }, std::pair { false, true }, std::pair { true, false }, std::pair { false, false }));

TEST_F(FollowCamera, AShakeStaysWithinItsRadiusForAThirdOfASecondAndEndsWhereItBegan)
{
    Vec3 start = camera->position(); // standing still: the menu
    controller->ShakeCamera();
    int frames = 0;
    bool moved = false;
    // The first test comes before any frame, so the shake has to displace the camera within the
    // call itself; otherwise the loop is skipped and the check on moved fails. The limit of 60
    // ends a shake that never settles.
    while (camera->position() != start && frames < 60) {
        EXPECT_LE(glm::distance(camera->position(), start), controller->shakeAmount + 1e-4f);
        moved = true;
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(moved);
    // 0.1 of budget spent at 0.3 per second: 10 frames at 30 per second.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
    Frames(5);
    EXPECT_EQ(camera->position(), start);
}

} // namespace tk::test
