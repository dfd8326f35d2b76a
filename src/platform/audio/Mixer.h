#pragma once
// Mixer: sums every enabled AudioSource into interleaved stereo floats,
// passes the sum through a peak limiter, and keeps the most recent samples of
// channel 0 for the listener's spectrum.
//
// The limiter reacts within the sample (no overshoot ever reaches the
// output) and recovers over about a tenth of a second, so a pile of
// overlapping effects gets quieter instead of clipping.

#include <array>
#include <span>
#include <vector>

namespace tk {

class Mixer {
public:
    static constexpr int HISTORY = 1024;       // samples of channel 0 kept
    static constexpr float LIMIT = 0.95f;      // highest output magnitude
    static constexpr float RELEASE_SECONDS = 0.1f;

    Mixer();

    // Fills `out` (interleaved stereo, frames * 2 floats) with the next frames.
    void Mix(std::span<float> out);
    // The last HISTORY samples of channel 0, oldest first (silence before any mixing).
    void CopyHistory(std::span<float, HISTORY> out) const;
    // The limiter's present gain, 1 when it is not holding anything down.
    float limiterGain() const { return gain_; }

private:
    void Limit(std::span<float> out);
    void Remember(std::span<const float> out);

    std::array<float, HISTORY> history_ {};
    size_t head_ = 0; // index of the oldest sample
    float gain_ = 1;
    float release_ = 0;
};

} // namespace tk
