#pragma once
// SoundManager: the background music, the sound effects with their overlap
// limit, the player's music and effects switches, and the spectrum sampler
// that the wall segments dance to.
//
// Persistent: the first one serves every scene; a later copy removes its own
// object at once. Effects are played with PlaySound(sound, false, true, 1).
// Each copy counts against its own Sound record for 70 % of its clip's
// length, and at most maxSimultaneousSounds copies count at once; a copy over
// the limit is dropped.

#include <functional>
#include <span>
#include <vector>

#include "audio/PlayingState.h"
#include "audio/Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk::game {

class SoundManager : public Component {
public:
    static inline Ref<SoundManager> Instance;

    using MusicStatusChangedHandler = std::function<void(bool isOn)>;
    using SoundStatusChangedHandler = std::function<void(bool isOn)>;
    static inline Event<bool> MusicStatusChanged;
    static inline Event<bool> SoundStatusChanged;

    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr const char* SOUND_PREF_KEY = "SoundPreference";
    static constexpr int MUSIC_ON = 1;
    static constexpr int MUSIC_OFF = 0;
    static constexpr int SOUND_ON = 1;
    static constexpr int SOUND_OFF = 0;
    static constexpr int SPECTRUM_BINS = 512;
    // A copy stops counting against its record after this share of its length.
    static constexpr float COUNTED_SHARE_OF_LENGTH = 0.7f;

    int maxSimultaneousSounds = 7;
    Sound background;
    Sound button;
    Sound coin;
    Sound gameOver;
    Sound tick;
    Sound rewarded;
    Sound unlock;
    Sound jump;
    Sound score;
    std::vector<float> spectrum;
    std::vector<float> sampleDownData;
    int numberOfSample = 8;
    float maxVol = 0;
    int FFTsamplePerSecond = 30;
    float powerFactor = 1;
    Ref<AudioSource> bgmSource;
    Ref<AudioSource> sfxSource;
    Ref<AudioSource> specialSfxSource;
    PlayingState musicState = PlayingState::Stopped;

    // Plays one copy of `sound` unless effects are off. `sound` must outlive
    // the copy's counting (the records of this manager do).
    void PlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale);
    void PlayMusic(Sound& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    bool IsMusicOff() const;
    bool IsSoundOff() const;
    void ToggleMusic();
    void ToggleSound();
    void SetSoundOn(bool isOn);

    // Spectrum samples taken since start.
    int64_t spectrumSampleCount() const { return spectrumSamples_; }

    // --- the band reduction ---
    struct BandRange {
        int first = 0; // first bin
        int end = 0;   // one past the last bin; empty when end <= first
    };
    // log base `bands` of 512: the exponent that makes the bands grow.
    static float PowerFactorFor(int bands);
    static BandRange BandBins(int band, float powerFactor);
    // Means of `spectrum` over each band's bins into `bands` (0 for an empty
    // band); returns the largest mean, or 0.
    static float ReduceSpectrum(std::span<const float> spectrum, std::span<float> bands, float powerFactor);

    void OnCreate() override;
    void OnStart() override;

private:
    Routine CRPlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale);
    Routine CRSampleSpectrum();

    int64_t spectrumSamples_ = 0;
};

} // namespace tk::game
