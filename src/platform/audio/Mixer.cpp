/*
 * Sums the enabled sources into a block, limits it, then records its left channel in a ring
 * buffer. The order matters: the history holds limited samples, as the output gets them.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSource.h"

namespace tk {

// The share of the gap to full gain closed per frame: 1 - exp(-1 / 4410), about 0.000227, so some
// 63% is recovered in 0.1 s.
Mixer::Mixer()
    : release_(1.0f - std::exp(-1.0f / (RELEASE_SECONDS * AUDIO_SAMPLE_RATE)))
{
}

void Mixer::Mix(std::span<float> out)
{
    std::fill(out.begin(), out.end(), 0.0f);
    const int frames = static_cast<int>(out.size() / AUDIO_CHANNELS);
    for (AudioSource* source : AudioSource::Enabled())
        source->MixInto(out.data(), frames);
    Limit(out);
    Remember(out);
}

void Mixer::Limit(std::span<float> out)
{
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        // Recovery comes before the peak test, so the test has the last word. From gain 1, a peak
        // of 1.9 gives 0.95 / 1.9 = 0.5 at once, for both channels, which keeps the stereo
        // balance.
        gain_ += (1.0f - gain_) * release_;
        float peak = std::max(std::fabs(out[i]), std::fabs(out[i + 1]));
        if (peak * gain_ > LIMIT)
            gain_ = LIMIT / peak;
        // The clamp only catches the last bit of rounding in LIMIT / peak.
        out[i] = std::clamp(out[i] * gain_, -LIMIT, LIMIT);
        out[i + 1] = std::clamp(out[i + 1] * gain_, -LIMIT, LIMIT);
    }
}

void Mixer::Remember(std::span<const float> out)
{
    const size_t frames = out.size() / AUDIO_CHANNELS;
    // Only the last HISTORY frames of a long block can survive.
    size_t first = frames > HISTORY ? frames - HISTORY : 0;
    for (size_t f = first; f < frames; ++f) {
        history_[head_] = out[f * AUDIO_CHANNELS];
        head_ = (head_ + 1) % HISTORY;
    }
}

void Mixer::CopyHistory(std::span<float, HISTORY> out) const
{
    // The oldest samples run from `head_` to the array's end; the wrapped, newer part follows
    // them.
    auto tail = std::copy(history_.begin() + static_cast<std::ptrdiff_t>(head_), history_.end(), out.begin());
    std::copy(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(head_), tail);
}

} // namespace tk
