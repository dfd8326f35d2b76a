#pragma once
// AudioSource: a component that plays sounds into the mix.
//
// It plays its own `clip` (Play, Pause, UnPause, Stop, looping if `loop`)
// and any number of one-shot copies (PlayOneShot), which overlap each other
// and the clip. A muted source keeps playing silently, so unmuting brings back
// whatever is still sounding. Only enabled sources on active objects are
// mixed; disabling a source stops it.
//
// Scene fields: "clip" (a clip name, see AudioClips), "volume", "loop", "mute".

#include <vector>

#include "platform/audio/Voice.h"
#include "platform/core/Component.h"

namespace tk {

class AudioClip;

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool mute = false;

    // Starts `clip` from its beginning (unpausing the source).
    void Play();
    // Holds everything the source plays where it is.
    void Pause();
    // Continues after Pause where it stopped.
    void UnPause();
    // Ends the clip and every one-shot copy.
    void Stop();
    // Plays one more copy of `clip` once at `volumeScale` times the source's volume.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    void SetMute(bool muted) { mute = muted; }

    // Whether the clip or any one-shot copy is sounding (paused counts as not).
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Seconds into the clip (within the current loop); 0 when stopped.
    float PlaybackTime() const;
    // The one-shot copies now sounding, oldest first.
    const std::vector<Voice>& oneShots() const { return oneShots_; }

    // Mixer side: adds the next `frames` frames to the interleaved stereo `out`.
    void MixInto(float* out, int frames);
    // The sources to mix, in the order they were enabled.
    static const std::vector<AudioSource*>& Enabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    Voice main_;
    bool mainPlaying_ = false;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
};

} // namespace tk
