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
    const Case cases[] = {
        { { 0, 0, 0 }, { 0, 0, 10 }, { 0, 0, 0 }, false },
        { { 0, 0, 0 }, { 0, 0, 10 }, { 0, 0, 500 }, true }, // a fast start would pass it
        { { 0, 0, 10 }, { 0, 0, 10 }, { 0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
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

class FollowCamera : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(1);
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
    Frames(1);
    EXPECT_EQ(Shader::GetGlobalVector("_CamPos"), Vec4(now, 0));
}

TEST_F(FollowCamera, StandsStillOutsideARunAndResetsToItsStart)
{
    Vec3 start = camera->position();
    StartRun();
    Frames(60);
    Game().GameOver();
    Vec3 atDeath = camera->position();
    Frames(30);
    EXPECT_EQ(camera->position(), atDeath);
    Game().CleanScene();
    Frames(30);
    EXPECT_EQ(camera->position(), start);
}

} // namespace tk::test
