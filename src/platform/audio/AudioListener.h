#pragma once
// AudioListener: what the player hears. Scenes put one on the main camera;
// the spectrum is that of the whole mix, wherever the listener sits.

#include <span>

#include "platform/core/Component.h"

namespace tk {

class AudioListener : public Component {
public:
    static constexpr int SPECTRUM_BINS = 512;

    // Magnitude spectrum of channel 0 of the last 1024 mixed samples,
    // Blackman-Harris window, bin k at k * 44100 / 1024 Hz. A sine of
    // amplitude A centred on a bin reads A there; bin 0 reads the mean.
    // All zeros when no audio system runs.
    static void GetSpectrumData(std::span<float, SPECTRUM_BINS> out);
};

} // namespace tk
