/*
 * Plays music and effects through separate audio sources and reduces the listener's spectrum to a
 * few band levels. The on/off switches live in Preferences and are read on each use, while
 * musicState records what the music was last told to do. Each effect runs as a routine that holds
 * a place in its record's count for part of the clip. OnStart sizes the sampler's buffers, starts
 * the sampling routine, and then starts the music unless it is switched off.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/SingleInstance.h"
#include "platform/math/Conventions.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(SoundManager)
{
    type.Field("maxSimultaneousSounds", &SoundManager::maxSimultaneousSounds).Range(1, 64);
    type.Field("background", &SoundManager::background);
    type.Field("button", &SoundManager::button);
    type.Field("coin", &SoundManager::coin);
    type.Field("gameOver", &SoundManager::gameOver);
    type.Field("tick", &SoundManager::tick);
    type.Field("rewarded", &SoundManager::rewarded);
    type.Field("unlock", &SoundManager::unlock);
    type.Field("jump", &SoundManager::jump);
    type.Field("score", &SoundManager::score);
    // The lower bound matters: with one band PowerFactorFor would divide by log2(1) = 0.
    type.Field("numberOfSample", &SoundManager::numberOfSample).Range(2, 64);
    type.Field("FFTsamplePerSecond", &SoundManager::FFTsamplePerSecond).Range(1, 240);
    type.Field("bgmSource", &SoundManager::bgmSource);
    type.Field("sfxSource", &SoundManager::sfxSource);
    type.Field("specialSfxSource", &SoundManager::specialSfxSource);
    type.Operation("ToggleMusic", &SoundManager::ToggleMusic);
    type.Operation("ToggleSound", &SoundManager::ToggleSound);
}

void SoundManager::OnCreate() { KeepFirstInstance(Instance, *this, DuplicateRemoval::AtOnce); }

void SoundManager::OnStart()
{
    powerFactor = PowerFactorFor(numberOfSample);
    // Sized before the sampler starts, because it views this buffer as a span of exactly
    // SPECTRUM_BINS floats.
    spectrum.assign(SPECTRUM_BINS, 0.0f);
    sampleDownData.assign(static_cast<size_t>(std::max(numberOfSample, 0)), 0.0f);
    StartRoutine(CRSampleSpectrum());
    if (!IsMusicOff())
        PlayMusic(background, true);
}

// ---- effects

void SoundManager::PlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale)
{
    if (IsSoundOff())
        return;
    StartRoutine(CRPlaySound(sound, isSpecialSound, autoScaleVolume, maxVolumeScale));
}

Routine SoundManager::CRPlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale)
{
    // With the default limit of 7, an eighth copy of the same effect ends here and leaves the
    // count untouched.
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds)
        co_return;
    sound.simultaneousPlayCount += 1;

    float volume = maxVolumeScale;
    // The count already includes this copy, so at a scale of 1 the first plays at 1, a second
    // overlapping one at 0.5 and a third at 0.33.
    if (autoScaleVolume && sound.simultaneousPlayCount >= 1)
        volume = maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount);

    // A special sound falls back to the ordinary effects source when no special one is set.
    Ref<AudioSource> source = isSpecialSound && specialSfxSource ? specialSfxSource : sfxSource;
    if (source && sound.clip)
        source->PlayOneShot(*sound.clip, volume);

    float length = sound.clip ? sound.clip->Length() : 0.0f;
    // A 2 s clip holds its place for 1.4 s. Without a clip the length is 0, and the place is given
    // back after a zero wait.
    co_await Seconds { COUNTED_SHARE_OF_LENGTH * length };
    sound.simultaneousPlayCount -= 1;
}

// ---- music

void SoundManager::PlayMusic(Sound& music, bool loop)
{
    if (bgmSource) {
        bgmSource->clip = music.clip;
        bgmSource->loop = loop;
        bgmSource->Play();
    }
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic()
{
    // Stopped music stays Stopped, so that a later ResumeMusic starts the track instead of
    // unpausing nothing.
    if (musicState != PlayingState::Playing)
        return;
    if (bgmSource)
        bgmSource->Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic()
{
    // Anything but Paused starts the background track anew. This is how music that was switched
    // off at start begins when the player turns it on.
    if (musicState != PlayingState::Paused) {
        PlayMusic(background, true);
        return;
    }
    if (bgmSource)
        bgmSource->UnPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic()
{
    if (bgmSource)
        bgmSource->Stop();
    musicState = PlayingState::Stopped;
}

// ---- switches

bool SoundManager::IsMusicOff() const { return Preferences::GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF; }

bool SoundManager::IsSoundOff() const { return Preferences::GetInt(SOUND_PREF_KEY, SOUND_ON) == SOUND_OFF; }

void SoundManager::ToggleMusic()
{
    // Read before the preference is written, since the write changes what IsMusicOff returns.
    bool turnOn = IsMusicOff();
    Preferences::SetInt(MUSIC_PREF_KEY, turnOn ? MUSIC_ON : MUSIC_OFF);
    if (turnOn)
        ResumeMusic();
    else
        PauseMusic();
    if (MusicStatusChanged.HasHandlers())
        MusicStatusChanged.Raise(turnOn);
}

void SoundManager::ToggleSound() { SetSoundOn(IsSoundOff()); }

void SoundManager::SetSoundOn(bool isOn)
{
    int oldValue = Preferences::GetInt(SOUND_PREF_KEY, SOUND_ON);
    int newValue = isOn ? SOUND_ON : SOUND_OFF;
    Preferences::SetInt(SOUND_PREF_KEY, newValue);
    // The preference and the mutes are set even when the value is unchanged; just the event
    // depends on a real change.
    if (sfxSource)
        sfxSource->SetMute(!isOn);
    if (specialSfxSource)
        specialSfxSource->SetMute(!isOn);
    if (oldValue != newValue && SoundStatusChanged.HasHandlers())
        SoundStatusChanged.Raise(isOn);
}

// ---- spectrum sampler

Routine SoundManager::CRSampleSpectrum()
{
    while (sceneObject().activeInHierarchy()) {
        co_await Seconds { 1.0f / static_cast<float>(FFTsamplePerSecond) };
        // The object may have been deactivated during the wait. Once this routine ends, nothing
        // here starts it again when the object becomes active.
        if (!sceneObject().activeInHierarchy())
            co_return;
        AudioListener::GetSpectrumData(std::span<float, SPECTRUM_BINS>(spectrum.data(), SPECTRUM_BINS));
        maxVol = ReduceSpectrum(spectrum, sampleDownData, powerFactor);
        ++spectrumSamples_;
    }
}

float SoundManager::PowerFactorFor(int bands)
{
    // In base 2 both logarithms are exact for the usual powers of two, so 8
    // bands give exactly 3 and the band edges land on whole bins.
    return static_cast<float>(std::log2(static_cast<double>(SPECTRUM_BINS)) / std::log2(static_cast<double>(bands)));
}

// Band b covers the bins from b^pf up to (b+1)^pf, so higher bands are wider. For 8 bands pf is 3:
// band 0 is bin 0, band 1 bins 1 to 7, band 2 bins 8 to 26, and band 7 bins 343 to 511.
SoundManager::BandRange SoundManager::BandBins(int band, float powerFactor)
{
    double pf = powerFactor;
    BandRange range;
    range.first = math::RoundToInt(static_cast<float>(std::pow(static_cast<double>(band), pf)));
    // Capped while still a double, so that the end never passes the last bin.
    double end = std::min(std::pow(static_cast<double>(band + 1), pf), static_cast<double>(SPECTRUM_BINS));
    range.end = static_cast<int>(end);
    return range;
}

float SoundManager::ReduceSpectrum(std::span<const float> spectrum, std::span<float> bands, float powerFactor)
{
    float maxVol = 0;
    const int bins = static_cast<int>(spectrum.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        BandRange range = BandBins(static_cast<int>(i), powerFactor);
        int end = std::min(range.end, bins);
        float mean = 0;
        // An empty band keeps the mean 0 and avoids a division by zero.
        if (end > range.first) {
            float sum = 0;
            for (int b = range.first; b < end; ++b)
                sum += spectrum[b];
            mean = sum / static_cast<float>(end - range.first);
        }
        bands[i] = mean;
        maxVol = std::max(maxVol, mean);
    }
    return maxVol;
}

} // namespace tk::game
