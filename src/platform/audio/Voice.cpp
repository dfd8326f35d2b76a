/*
 * Plays a borrowed clip by adding its scaled samples to a stereo buffer and moving a frame
 * position forward. The clip must outlive the voice.
 */
#include "platform/audio/Voice.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace tk {

Voice::Voice(const AudioClip* clip, float gain, bool loop)
    : clip_(clip)
    , gain_(gain)
    , loop_(loop)
{
}

// An empty clip counts as ended even when looping; otherwise MixInto would wrap forever without
// advancing.
bool Voice::ended() const { return !clip_ || clip_->frameCount() == 0 || (!loop_ && position_ >= clip_->frameCount()); }

bool Voice::MixInto(float* out, int frames, float volume)
{
    if (ended())
        return false;
    const int64_t length = clip_->frameCount();
    const float g = gain_ * volume;
    const float* samples = clip_->samples().data();
    const bool stereo = clip_->channels() == 2;
    int done = 0;
    while (done < frames) {
        if (position_ >= length) {
            if (!loop_)
                return false;
            position_ = 0;
        }
        // Runs to the end of the buffer or clip, whichever is nearer. At position 900 of 1000 with
        // 1000 frames wanted, a looping voice adds 100, wraps, then adds 900.
        int run = static_cast<int>(std::min<int64_t>(frames - done, length - position_));
        float* o = out + done * 2;
        if (stereo) {
            const float* s = samples + position_ * 2;
            for (int i = 0; i < run * 2; ++i)
                o[i] += s[i] * g;
        } else {
            const float* s = samples + position_;
            for (int i = 0; i < run; ++i) {
                o[i * 2] += s[i] * g;
                o[i * 2 + 1] += s[i] * g;
            }
        }
        position_ += run;
        done += run;
    }
    // A clip that ends exactly with the buffer reports finished now, not one mix later.
    return loop_ || position_ < length;
}

} // namespace tk
