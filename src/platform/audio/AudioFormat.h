#pragma once
// The one format the mixer works in. Clips are converted to it when they are
// decoded, so mixing never resamples.

namespace tk {

inline constexpr int AUDIO_SAMPLE_RATE = 44100;
inline constexpr int AUDIO_CHANNELS = 2; // interleaved left, right

} // namespace tk
