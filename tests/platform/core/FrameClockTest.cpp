// The clock belongs to the engine; the settings it runs by do not.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace tk::test {

// The frame settings are static state that outlives an Engine, so the defaults are put back after
// each test; otherwise later tests would run at this one's rate.
class FrameClockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Time::SetTargetFrameRate(Time::DEFAULT_TARGET_FRAME_RATE);
        Time::SetFixedDeltaTime(Time::DEFAULT_FIXED_DELTA_TIME);
    }
};

TEST_F(FrameClockTest, ACapSetBeforeTheEngineSurvivesItAndEachEngineStartsAtZero)
{
    Time::SetTargetFrameRate(45);
    Time::SetFixedDeltaTime(0.01f);
    {
        // The inner scope destroys this engine before the next one is made.
        Engine engine;
        EXPECT_EQ(Time::targetFrameRate(), 45);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
        engine.RunFixedFrame();
        engine.RunFixedFrame();
        EXPECT_EQ(Time::frameCount(), 2);
        EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 45);
        // Each fixed frame advances the clock by 1/45 s, so two give about 0.0444 s.
        EXPECT_NEAR(Time::timeExact(), 2.0 / 45, 1e-6);
    }
    EXPECT_EQ(Time::frameCount(), 0); // no engine, no running clock
    Engine next;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeExact(), 0);
    EXPECT_EQ(Time::targetFrameRate(), 45);
}

} // namespace tk::test
