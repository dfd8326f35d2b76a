#pragma once
// Voice: one clip being played from some position at some gain. A source
// has one voice for its own clip and one for each overlapping one-shot copy.

#include <cstdint>

namespace tk {

class AudioClip;

class Voice {
public:
    Voice() = default;
    Voice(const AudioClip* clip, float gain, bool loop);

    // Adds the next `frames` frames, times `gain * volume`, to the interleaved
    // stereo `out`, and advances. A looping voice wraps to its start without
    // a gap. Returns false once a voice that does not loop has played out.
    bool MixInto(float* out, int frames, float volume);

    const AudioClip* clip() const { return clip_; }
    float gain() const { return gain_; }
    bool ended() const;
    void SetLoop(bool loop) { loop_ = loop; }
    // Frames played since the start (within the current loop).
    int64_t position() const { return position_; }

private:
    const AudioClip* clip_ = nullptr;
    int64_t position_ = 0;
    float gain_ = 1;
    bool loop_ = false;
};

} // namespace tk
