/*
 * Checks how many frames the audio device asks for per game frame, first when no output can be
 * opened and then with SDL's dummy driver. Each test picks the driver through an environment
 * variable before opening the device, and the variable is put back when the test's scope ends.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioFormat.h"

namespace tk {

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv runs, which may replace the storage getenv points
        // into.
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    // Not copied, so the name must outlive this object.
    const char* name_;
    std::string old_;
};

int CountOf(const std::string& text, const std::string& word)
{
    int count = 0;
    // Steps one character past each hit, so overlapping matches count as well.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(AudioDevice, WithoutASoundCardItWarnsOnceAndMixesByGameTime)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    AudioDevice device;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(device.OpenSystemDevice());
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(printed, "warning"), 1) << printed;
    EXPECT_EQ(CountOf(printed, "\n"), 1) << printed;
    EXPECT_FALSE(device.isSystemDevice());
    // At 44100 frames a second, 1/30 s is 1470 frames.
    EXPECT_EQ(device.FramesWanted(1.0f / 30), 1470);
    EXPECT_EQ(device.FramesWanted(0), 0); // game time stood still
}

TEST(AudioDevice, TheSystemDeviceIsToppedUpToItsLead)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice device;
    ASSERT_TRUE(device.OpenSystemDevice());
    EXPECT_TRUE(device.isSystemDevice());
    // Nothing queued yet: this frame's samples and the lead.
    int first = device.FramesWanted(1.0f / 30);
    EXPECT_EQ(first, 1470 + AudioDevice::LEAD_FRAMES);
    std::vector<float> block(static_cast<size_t>(first) * AUDIO_CHANNELS, 0.0f);
    device.Submit(block);
    // With that queued, the next frame asks only for what the speaker took since.
    EXPECT_LT(device.FramesWanted(1.0f / 30), first);
    // A zero step asks for nothing, even if the speaker has already eaten into the lead.
    EXPECT_EQ(device.FramesWanted(0), 0);
    device.Close();
    EXPECT_FALSE(device.isSystemDevice());
}

} // namespace tk
