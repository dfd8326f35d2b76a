/*
 * Drives a sound manager through whole engine frames and checks what reaches its audio sources and
 * the mix: effect copies and their volumes, music state, stored on/off choices, and the spectrum
 * sampler that feeds the bands. The fixture builds the manager with constant clips, so a mixed
 * sample is simply the sum of clip level times gain. Preferences that matter at the start must be
 * set before the manager's first frame. The manager is a single static instance, so a test that
 * builds several destroys each one and resets the statics in between. The last two tests need no
 * engine and check the band arithmetic alone.
 */
#include "audio/SoundManager.h"
#include "support/GameStatics.h"

#include "platform/audio/AudioListener.h"
#include "support/AudioFixture.h"

namespace tk::test {

using game::PlayingState;
using game::SoundManager;

class SoundManagerTest : public AudioFixture {
protected:
    void TearDown() override
    {
        AudioFixture::TearDown();
        game::GameStatics::Reset();
    }

    // A manager with its three sources, as a scene would build it; starts
    // (and so starts the music, if on) in the next frame.
    SoundManager& MakeManager(bool withSpecialSource = true)
    {
        return InBatch(*engine, [&]() -> SoundManager& {
            bgm = &Source("bgm");
            sfx = &Source("sfx");
            // Set to null explicitly, so that a test can ask the fixture whether the current
            // manager has a special source.
            special = withSpecialSource ? &Source("special") : nullptr;
            SoundManager& manager = engine->CreateObject("sound").AddComponent<SoundManager>();
            manager.background.clip = &music;
            manager.coin.clip = &effect;
            manager.jump.clip = &effect;
            manager.bgmSource = bgm;
            manager.sfxSource = sfx;
            manager.specialSfxSource = special;
            return manager;
        });
    }

    // A manager past its first frame, with the music switched off so that
    // only effects reach the mix.
    SoundManager& StartedWithMusicOff(bool withSpecialSource = true)
    {
        // Must come before the manager is made: the stored choice decides in the first frame
        // whether the music starts.
        Preferences::SetInt(SoundManager::MUSIC_PREF_KEY, SoundManager::MUSIC_OFF);
        SoundManager& manager = MakeManager(withSpecialSource);
        Frames(1);
        return manager;
    }

    // Gains of the copies still held by the source, in the order they were started, so back() is
    // the newest one.
    std::vector<float> OneShotVolumes(const AudioSource& source) const
    {
        std::vector<float> volumes;
        for (const Voice& voice : source.oneShots())
            volumes.push_back(voice.gain());
        return volumes;
    }

    // The clips are members because the manager is given their addresses and plays from them for
    // the rest of the test. Constant levels make the expected mix easy to work out.
    AudioClip music = Constant(0.02f, 3.0f);
    AudioClip effect = Constant(0.01f, 1.0f); // 1 s: counted for 0.7 s
    AudioSource* bgm = nullptr;
    AudioSource* sfx = nullptr;
    AudioSource* special = nullptr;
};

// Goes through both the normal and the special path, since each has its own source. A count that
// rose here would use up slots for copies nobody hears.
TEST_F(SoundManagerTest, EffectsOffPlayNothingAndCountNothing)
{
    Preferences::SetInt(SoundManager::SOUND_PREF_KEY, SoundManager::SOUND_OFF);
    SoundManager& manager = StartedWithMusicOff();
    manager.PlaySound(manager.coin, false, true, 1);
    manager.PlaySound(manager.coin, true, true, 1);
    Frames(1);
    EXPECT_EQ(manager.coin.simultaneousPlayCount, 0);
    EXPECT_FALSE(sfx->IsPlaying());
    EXPECT_FALSE(special->IsPlaying());
    EXPECT_EQ(LastBlockPeak(), 0.0f);
}

// Each new copy gets the gain 1/n, where n is the number of copies counted with it. The eighth
// pickup finds seven counted and is dropped: the count stays at 7 and no eighth gain appears.
TEST_F(SoundManagerTest, OverlappingCopiesPlayQuieterUpToTheLimitAndFreeASlotAfterSeventyPercent)
{
    SoundManager& manager = StartedWithMusicOff();

    for (int pickup = 0; pickup < 8; ++pickup) {
        manager.PlaySound(manager.coin, false, true, 1);
        Frames(1);
    }
    EXPECT_EQ(manager.coin.simultaneousPlayCount, 7);
    const std::vector<float> expected { 1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4, 1.0f / 5, 1.0f / 6, 1.0f / 7 };
    EXPECT_EQ(OneShotVolumes(*sfx), expected);
    // All seven sound together in the mix: 0.01 * (1 + 1/2 + ... + 1/7).
    EXPECT_NEAR(FirstMixedSample(), 0.01f * 2.592857f, 1e-5f);

    // The limit is per record: a jump still plays.
    manager.PlaySound(manager.jump, false, true, 1);
    EXPECT_EQ(manager.jump.simultaneousPlayCount, 1);
    // Full volume, because the seven coins do not count towards the jump's own scaling.
    EXPECT_EQ(OneShotVolumes(*sfx).back(), 1.0f);

    // The first copy started 8 frames (8/30 s) ago and counts for 0.7 s = 21 frames.
    Frames(12);
    EXPECT_EQ(manager.coin.simultaneousPlayCount, 7);
    // Frame 21: the first copy gives its slot back, while the second, started one frame later,
    // still counts.
    Frames(1);
    EXPECT_EQ(manager.coin.simultaneousPlayCount, 6);
    manager.PlaySound(manager.coin, false, true, 1);
    EXPECT_EQ(manager.coin.simultaneousPlayCount, 7);
    // Six copies still count, so the new one is the seventh and gets 1/7. The first copy is a 1 s
    // clip and is still sounding at this point, so the gain follows the count and not the number
    // of audible voices.
    EXPECT_FLOAT_EQ(OneShotVolumes(*sfx).back(), 1.0f / 7);
}

// The third argument switches the scaling by count on, the fourth is the volume before scaling.
// Two unscaled copies play at 0.5 each but are still counted, so the scaled third one gets 0.6 / 3
// = 0.2.
TEST_F(SoundManagerTest, VolumeFollowsTheFlagsAndTheMaximumScale)
{
    SoundManager& manager = StartedWithMusicOff();
    manager.PlaySound(manager.coin, false, false, 0.5f);
    manager.PlaySound(manager.coin, false, false, 0.5f);
    manager.PlaySound(manager.coin, false, true, 0.6f);
    EXPECT_EQ(OneShotVolumes(*sfx), (std::vector<float> { 0.5f, 0.5f, 0.6f / 3 }));
}

// A special effect goes to the special source when there is one and otherwise to the normal
// effects source, so it is not lost. A normal effect stays on the normal source even when a
// special one exists.
TEST_F(SoundManagerTest, SpecialEffectsUseTheSpecialSourceOrFallBackToEffects)
{
    struct Case {
        bool withSpecialSource;
        bool isSpecial;
        bool onSpecial;
    };
    for (const Case& c : { Case { true, true, true }, Case { true, false, false }, Case { false, true, false } }) {
        SCOPED_TRACE(testing::Message() << "special source " << c.withSpecialSource << ", special " << c.isSpecial);
        SoundManager& manager = StartedWithMusicOff(c.withSpecialSource);
        manager.PlaySound(manager.coin, c.isSpecial, true, 1);
        EXPECT_EQ(sfx->oneShots().size(), c.onSpecial ? 0u : 1u);
        if (special) {
            EXPECT_EQ(special->oneShots().size(), c.onSpecial ? 1u : 0u);
        }
        // The next case builds its own manager, and a second one beside a living first would
        // remove itself.
        DestroyImmediate(manager.sceneObject());
        game::GameStatics::Reset();
    }
}

// Pausing keeps the playback position and resuming goes on from there. Both toggles also store the
// choice and raise the event, while starting the music in the first frame raises nothing: the
// subscription is already in place then, yet only the two toggles are recorded.
TEST_F(SoundManagerTest, MusicOnAtStartToggledOffAndOnResumesWherePaused)
{
    SoundManager& manager = MakeManager();
    std::vector<bool> raised;
    SoundManager::MusicStatusChanged.Subscribe([&](bool isOn) { raised.push_back(isOn); });
    Frames(31); // starts in the first frame, then 30 frames of mixing = 1 s
    EXPECT_EQ(manager.musicState, PlayingState::Playing);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_TRUE(bgm->loop);

    manager.ToggleMusic();
    EXPECT_EQ(Preferences::GetInt(SoundManager::MUSIC_PREF_KEY, -1), SoundManager::MUSIC_OFF);
    EXPECT_EQ(manager.musicState, PlayingState::Paused);
    const float pausedAt = bgm->PlaybackTime();
    // The tolerance is one frame, because mixing starts in or just after the frame that starts the
    // music.
    EXPECT_NEAR(pausedAt, 1.0f, 1.0f / 30);
    Frames(30);
    EXPECT_EQ(bgm->PlaybackTime(), pausedAt);
    EXPECT_EQ(LastBlockPeak(), 0.0f);

    manager.ToggleMusic();
    EXPECT_EQ(Preferences::GetInt(SoundManager::MUSIC_PREF_KEY, -1), SoundManager::MUSIC_ON);
    EXPECT_EQ(manager.musicState, PlayingState::Playing);
    Frames(1);
    // Exactly one frame further than the pause, so the 30 silent frames did not move the position.
    EXPECT_NEAR(bgm->PlaybackTime(), pausedAt + 1.0f / 30, 1e-4f);
    EXPECT_EQ(raised, (std::vector<bool> { false, true }));
}

// Switching on from Stopped has no position to go back to, so the clip is assigned and played from
// 0. The position moves only when the next frame mixes.
TEST_F(SoundManagerTest, MusicOffAtStartStaysStoppedUntilSwitchedOnThenStartsFromTheBeginning)
{
    Preferences::SetInt(SoundManager::MUSIC_PREF_KEY, SoundManager::MUSIC_OFF);
    SoundManager& manager = MakeManager();
    Frames(10);
    EXPECT_EQ(manager.musicState, PlayingState::Stopped);
    EXPECT_FALSE(bgm->IsPlaying());

    manager.ToggleMusic();
    EXPECT_EQ(manager.musicState, PlayingState::Playing);
    EXPECT_EQ(bgm->clip, &music);
    EXPECT_EQ(bgm->PlaybackTime(), 0.0f);
    Frames(1);
    EXPECT_NEAR(bgm->PlaybackTime(), 1.0f / 30, 1e-4f);
    EXPECT_NEAR(FirstMixedSample(), 0.02f, 1e-6f);
}

// Resuming depends on the state it finds: from Stopped or Playing it starts the background music
// at 0, and only from Paused does it continue. Pausing without playing music leaves the state at
// Stopped.
TEST_F(SoundManagerTest, MusicStateTransitions)
{
    SoundManager& manager = StartedWithMusicOff();
    manager.PauseMusic(); // not playing: nothing happens
    EXPECT_EQ(manager.musicState, PlayingState::Stopped);
    manager.ResumeMusic(); // from Stopped: starts the background music
    EXPECT_EQ(manager.musicState, PlayingState::Playing);
    Frames(15);
    manager.ResumeMusic(); // from Playing: starts it over
    EXPECT_EQ(bgm->PlaybackTime(), 0.0f);
    // Playing another record as music replaces both the clip and the loop setting on the same
    // source.
    manager.PlayMusic(manager.coin, false);
    EXPECT_EQ(bgm->clip, &effect);
    EXPECT_FALSE(bgm->loop);
    manager.StopMusic();
    EXPECT_EQ(manager.musicState, PlayingState::Stopped);
    EXPECT_FALSE(bgm->IsPlaying());
}

// Switching effects off mutes the sources instead of stopping the copies. One copy runs on each
// effects source, so the mix is 0.01 + 0.01 = 0.02, and it returns to that value when unmuted
// because the 1 s clips have only run for three frames.
TEST_F(SoundManagerTest, SwitchingEffectsOffSilencesWhatIsSounding)
{
    SoundManager& manager = StartedWithMusicOff();
    manager.PlaySound(manager.coin, false, true, 1);
    manager.PlaySound(manager.jump, true, true, 1);
    Frames(1);
    EXPECT_NEAR(FirstMixedSample(), 0.02f, 1e-6f);

    manager.ToggleSound();
    EXPECT_TRUE(manager.IsSoundOff());
    Frames(1);
    EXPECT_EQ(LastBlockPeak(), 0.0f);

    manager.ToggleSound(); // the copies kept running silently and are heard again
    Frames(1);
    EXPECT_NEAR(FirstMixedSample(), 0.02f, 1e-6f);
}

// A missing preference counts as on, so asking for on then raises nothing, although the choice is
// still written. The event follows a change of the effective setting, whereas the stored value and
// the mute flags are brought in line in every case.
TEST_F(SoundManagerTest, SetSoundOnStoresTheChoiceAndRaisesOnlyOnAChange)
{
    struct Case {
        int stored; // -1: no preference yet
        bool isOn;
        std::vector<bool> raised;
    };
    const Case cases[] = {
        { -1, true, {} },
        { -1, false, { false } },
        { 1, true, {} },
        { 1, false, { false } },
        { 0, true, { true } },
        { 0, false, {} },
    };
    SoundManager& manager = MakeManager();
    std::vector<bool> raised;
    SoundManager::SoundStatusChanged.Subscribe([&](bool isOn) { raised.push_back(isOn); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", isOn " << c.isOn);
        if (c.stored < 0)
            Preferences::DeleteKey(SoundManager::SOUND_PREF_KEY);
        else
            Preferences::SetInt(SoundManager::SOUND_PREF_KEY, c.stored);
        // Cleared for each case, since one subscription records for all of them.
        raised.clear();
        manager.SetSoundOn(c.isOn);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(Preferences::GetInt(SoundManager::SOUND_PREF_KEY, -1), c.isOn ? 1 : 0);
        EXPECT_EQ(sfx->mute, !c.isOn);
        EXPECT_EQ(special->mute, !c.isOn);
    }
}

// Adding the component outside a batch lets it act at once: it finds the first instance and
// destroys its own object before AddComponent returns. The returned reference is therefore not
// used, and the Ref turns false without a frame being run.
TEST_F(SoundManagerTest, ASecondManagerRemovesItsOwnObjectAtOnce)
{
    SoundManager& first = MakeManager();
    Ref<SceneObject> secondObject = &engine->CreateObject("copy");
    secondObject->AddComponent<SoundManager>();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(SoundManager::Instance.get(), &first);
}

// The sampler aims at 30 samples per second. At 60 or 120 frames per second it skips frames to
// keep that rate; at 20 or 10 it takes one per frame and does not catch up with several in one
// frame.
TEST_F(SoundManagerTest, SamplerSamplesAtItsRateButAtMostOncePerFrame)
{
    struct Case {
        int fps;
        int expectedPerSecond;
    };
    for (const Case& c : { Case { 60, 30 }, Case { 30, 30 }, Case { 120, 30 }, Case { 20, 20 }, Case { 10, 10 } }) {
        SCOPED_TRACE(testing::Message() << c.fps << " frames per second");
        Time::SetTargetFrameRate(c.fps);
        SoundManager& manager = MakeManager();
        Frames(c.fps); // warm up: the first sample comes one interval after the start
        // Only the difference over the second stretch is compared, so the delay before the first
        // sample does not matter.
        int64_t before = manager.spectrumSampleCount();
        Frames(c.fps);
        EXPECT_EQ(manager.spectrumSampleCount() - before, c.expectedPerSecond);
        DestroyImmediate(manager.sceneObject());
        game::GameStatics::Reset();
    }
}

TEST_F(SoundManagerTest, SamplerReadsWhatTheListenerHearsAndStopsWhenDeactivated)
{
    // Replaced before the manager is made, so the sine is what plays from the first frame on.
    music = Sine(1000.0f, 0.5f, 3.0f);
    SoundManager& manager = MakeManager();
    EXPECT_FLOAT_EQ(manager.powerFactor, 1.0f); // computed before the first frame
    Frames(10);
    // 8 bands to the power 3 give the 512 bins of the spectrum.
    EXPECT_FLOAT_EQ(manager.powerFactor, 3.0f);
    ASSERT_EQ(manager.spectrum.size(), 512u);
    ASSERT_EQ(manager.sampleDownData.size(), 8u);
    // 1000 Hz sits in bin 23, inside band 2 ([8, 27)).
    auto loudest = std::max_element(manager.sampleDownData.begin(), manager.sampleDownData.end());
    EXPECT_EQ(loudest - manager.sampleDownData.begin(), 2);
    EXPECT_EQ(manager.maxVol, *loudest);
    EXPECT_GT(manager.maxVol, 0.0f);

    // Deactivating the object ends the sampling for good: reactivating it does not start it again,
    // so the count stays the same over both stretches.
    int64_t samples = manager.spectrumSampleCount();
    manager.sceneObject().SetActive(false);
    Frames(10);
    manager.sceneObject().SetActive(true);
    Frames(10);
    EXPECT_EQ(manager.spectrumSampleCount(), samples);
}

// Band i runs from i to the power p up to (i + 1) to the power p, where p makes the last band end
// at bin 512. For 8 bands p is 3, so band 2 covers 8 up to but not including 27. For 16 bands p is
// 2.25: 2 to that power is about 4.76, so band 1 ends at 4 but band 2 starts at 5, and bin 4
// belongs to neither.
TEST(SoundManagerBands, BinRangesGrowByThePowerFactor)
{
    struct Case {
        int bands;
        int band;
        int first, end;
    };
    const Case cases[] = {
        { 8, 0, 0, 1 }, { 8, 1, 1, 8 }, { 8, 2, 8, 27 }, { 8, 3, 27, 64 },
        { 8, 4, 64, 125 }, { 8, 5, 125, 216 }, { 8, 6, 216, 343 }, { 8, 7, 343, 512 },
        // Rounding the first bin skips single bins between bands.
        { 16, 0, 0, 1 }, { 16, 1, 1, 4 }, { 16, 2, 5, 11 }, { 16, 3, 12, 22 }, { 16, 15, 443, 512 },
        // So many bands that one is empty.
        { 256, 6, 8, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bands << " bands, band " << c.band);
        auto range = SoundManager::BandBins(c.band, SoundManager::PowerFactorFor(c.bands));
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST(SoundManagerBands, ReductionAveragesEachBandAndEmptyBandsHoldZero)
{
    // With each bin holding its own index, band 2 averages 8 to 26, which is 17, and the last band
    // averages 343 to 511, which is 427.
    std::vector<float> spectrum(512);
    for (int i = 0; i < 512; ++i)
        spectrum[i] = static_cast<float>(i); // a band's mean is the middle of its range

    // Filled with -1 so that a band left unwritten would show up.
    std::vector<float> bands(8, -1.0f);
    float maxVol = SoundManager::ReduceSpectrum(spectrum, bands, SoundManager::PowerFactorFor(8));
    EXPECT_EQ(bands, (std::vector<float> { 0, 4, 17, 45, 94, 170, 279, 427 }));
    EXPECT_EQ(maxVol, 427.0f);

    std::vector<float> many(256, -1.0f);
    SoundManager::ReduceSpectrum(spectrum, many, SoundManager::PowerFactorFor(256));
    // Band 6 of 256 has the empty range [8, 8). It must be written as 0, not left at -1 or divided
    // by a count of zero.
    EXPECT_EQ(many[6], 0.0f);

    std::vector<float> silence(512, 0.0f);
    // The bands still hold the values of the first call, so this also shows that old contents do
    // not enter the maximum.
    EXPECT_EQ(SoundManager::ReduceSpectrum(silence, bands, 3.0f), 0.0f);
}

} // namespace tk::test
