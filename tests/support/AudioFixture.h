#pragma once
// A headless engine with the null audio output, empty preferences in a
// temporary directory, and helpers to make clips and read what was mixed.

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/Preferences.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace tk::test {

class AudioFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::string dir = ScratchPath(std::string("audio-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Preferences::Open(dir);
        audio = std::make_unique<AudioSystem>(AudioSystem::Output::Null);
        engine->AddSystem(*audio);
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        audio.reset();
        Preferences::Close();
    }

    // A mono clip holding `level` for `seconds`: its share of the mix is easy to read.
    static AudioClip Constant(float level, float seconds)
    {
        return AudioClip("constant", std::vector<float>(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE), level), 1);
    }
    static AudioClip Sine(float hz, float amplitude, float seconds)
    {
        std::vector<float> samples(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / AUDIO_SAMPLE_RATE));
        return AudioClip("sine", std::move(samples), 1);
    }

    AudioSource& Source(const std::string& name)
    {
        return engine->CreateObject(name).AddComponent<AudioSource>();
    }

    // Channel 0 of the first frame of the last mixed block.
    float FirstMixedSample() const { return audio->lastBlock().empty() ? 0.0f : audio->lastBlock()[0]; }
    float LastBlockPeak() const
    {
        float peak = 0;
        for (float s : audio->lastBlock())
            peak = std::max(peak, std::fabs(s));
        return peak;
    }

    std::unique_ptr<AudioSystem> audio;
};

} // namespace tk::test
