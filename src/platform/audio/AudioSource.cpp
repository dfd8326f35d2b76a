/*
 * Keeps a list of enabled sources and mixes each one's main voice and one-shots into the caller's
 * buffer. OnEnable and OnDisable maintain the list the mixer walks, Play and PlayOneShot set up
 * voices, and MixInto advances them and drops those that finish.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipCodec.h"
#include "platform/audio/AudioFormat.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(AudioSource)
{
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume).Range(0, 1);
    type.Field("loop", &AudioSource::loop);
    type.Field("mute", &AudioSource::mute);
}

namespace {

std::vector<AudioSource*>& enabledSources()
{
    static std::vector<AudioSource*> sources;
    return sources;
}

} // namespace

const std::vector<AudioSource*>& AudioSource::Enabled() { return enabledSources(); }

void AudioSource::OnEnable() { enabledSources().push_back(this); }

// Removal runs this too, so the mixer never sees a removed source.
void AudioSource::OnDisable()
{
    auto& sources = enabledSources();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    Stop();
}

void AudioSource::Play()
{
    // The voice holds its own clip pointer, so assigning `clip` later changes nothing audible
    // until the next Play.
    main_ = Voice(clip, 1, loop);
    mainPlaying_ = clip != nullptr;
    paused_ = false;
}

void AudioSource::Pause() { paused_ = true; }

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop()
{
    main_ = Voice();
    mainPlaying_ = false;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale)
{
    // An empty clip would count as playing until a mix removed it.
    if (oneShot.frameCount() > 0)
        oneShots_.emplace_back(&oneShot, volumeScale, false);
}

bool AudioSource::IsPlaying() const { return !paused_ && (mainPlaying_ || !oneShots_.empty()); }

float AudioSource::PlaybackTime() const
{
    return mainPlaying_ ? static_cast<float>(main_.position()) / AUDIO_SAMPLE_RATE : 0.0f;
}

void AudioSource::MixInto(float* out, int frames)
{
    if (paused_)
        return;
    const float level = mute ? 0.0f : volume;
    if (mainPlaying_) {
        // Picks up a `loop` changed since Play; clearing it lets the current pass run out.
        main_.SetLoop(loop);
        mainPlaying_ = main_.MixInto(out, frames, level);
    }
    // The predicate does the mixing: each voice is mixed once and erased in the same pass that
    // reaches its end.
    std::erase_if(oneShots_, [&](Voice& voice) { return !voice.MixInto(out, frames, level); });
}

} // namespace tk
