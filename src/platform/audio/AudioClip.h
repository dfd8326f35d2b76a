#pragma once
// AudioClip: a sound decoded once into float samples at the mixer's rate.
//
// Samples are interleaved by channel (one or two channels). Clips are
// immutable after decoding; sources hold plain pointers to clips that the
// AudioClips library (or a test) keeps alive.

#include <string>
#include <vector>

namespace tk {

class AudioClip {
public:
    AudioClip() = default;
    // Samples at AUDIO_SAMPLE_RATE, interleaved, `channels` 1 or 2.
    AudioClip(std::string name, std::vector<float> samples, int channels);

    // Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float, mono or
    // stereo, any rate; other rates are resampled linearly). On failure
    // returns false with `error` saying what is wrong, and leaves `out` as it was.
    static bool LoadWav(const std::string& path, AudioClip& out, std::string& error);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frameCount() const { return channels_ ? static_cast<int>(samples_.size()) / channels_ : 0; }
    // Length in seconds.
    float Length() const;
    // Sample of `channel` in frame `frame`; mono clips give the same sample to both channels.
    float Sample(int frame, int channel) const { return samples_[frame * channels_ + (channels_ == 1 ? 0 : channel)]; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
};

} // namespace tk
