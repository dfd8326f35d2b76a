#pragma once
// AudioSystem: the engine system that owns the mixer and the output device.
//
// Each frame, after the frame steps and routines have started or stopped
// their sounds, it mixes the samples that frame needs and hands them to the
// device. With the null output (headless) that is exactly the frame's game
// time worth of samples, so what the listener hears, and its spectrum, is
// the same on every run. On the system device the mix runs ahead of the
// speaker by the queue's lead (under 50 ms plus a frame), so the spectrum
// shows what is about to be heard.

#include <array>
#include <span>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SpectrumAnalyzer.h"
#include "platform/core/EngineSystem.h"

namespace tk {

class AudioSystem : public EngineSystem {
public:
    enum class Output {
        Null,   // mix by game time, play nothing
        Device, // the system's audio device, or the null output if there is none
    };

    explicit AudioSystem(Output output);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The live audio system, or null when there is none.
    static AudioSystem* Current();

    void Draw() override;
    // Mixes `frames` frames now, whatever the clock says; returns the block.
    std::span<const float> MixFrames(int frames);
    // The block the last mix produced (interleaved stereo).
    std::span<const float> lastBlock() const { return block_; }
    // Spectrum of the last samples mixed; see SpectrumAnalyzer for the scale.
    void GetSpectrumData(std::span<float, SpectrumAnalyzer::BINS> out);

    bool playsOnDevice() const { return device_.isSystemDevice(); }
    const Mixer& mixer() const { return mixer_; }

private:
    Mixer mixer_;
    AudioDevice device_;
    SpectrumAnalyzer analyzer_;
    std::vector<float> block_;
    std::array<float, Mixer::HISTORY> history_ {};
};

} // namespace tk
