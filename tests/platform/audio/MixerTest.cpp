/*
 * Plays clips through audio sources and checks what the mixer puts out: spectrum, limiting,
 * looping, channel layout, transport controls and the number of frames mixed per game frame. A
 * test either steps whole game frames and looks at the last block, or asks the audio system for an
 * exact number of frames and inspects single samples. Blocks are interleaved stereo, so the left
 * sample of frame n sits at index 2n.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioListener.h"
#include "support/AudioFixture.h"

namespace tk::test {

class MixerTest : public AudioFixture { };

TEST_F(MixerTest, ASineThroughTheMixerPeaksInTheBinOfItsFrequency)
{
    // Width of one bin: 44100 / 1024 is about 43.07 Hz. 440 Hz falls at 10.2, so its peak belongs
    // in bin 10; 7000 Hz falls at 162.54, almost halfway between two bins, and must still come out
    // at 163.
    const double binHz = static_cast<double>(AUDIO_SAMPLE_RATE) / 1024;
    for (float hz : { 440.0f, 1000.0f, 2583.984375f /* bin 60 exactly */, 7000.0f, 15000.0f }) {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        AudioClip sine = Sine(hz, 0.5f, 1.0f);
        AudioSource& source = Source("sine");
        source.clip = &sine;
        source.Play();
        Frames(2); // more than the 1024 samples the spectrum looks at

        std::array<float, 512> spectrum;
        AudioListener::GetSpectrumData(spectrum);
        auto peak = std::max_element(spectrum.begin(), spectrum.end());
        EXPECT_EQ(peak - spectrum.begin(), std::lround(hz / binHz));
        // Amplitude 0.5 reads 0.5 on a bin centre and a little less between bins.
        EXPECT_LE(*peak, 0.5f * 1.001f);
        EXPECT_GE(*peak, 0.5f * 0.88f);
        // The one-second clip is still playing after two frames. Without this it would sound in
        // the next spectrum, and the source would keep a pointer to a clip that ends with this
        // iteration.
        DestroyImmediate(source.sceneObject());
    }
}

TEST_F(MixerTest, SilenceAndNoAudioSystemGiveAnEmptySpectrum)
{
    std::array<float, 512> spectrum;
    // Filled with ones so that a call that leaves the array untouched fails the check.
    spectrum.fill(1);
    Frames(2);
    AudioListener::GetSpectrumData(spectrum);
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f);

    engine->RemoveSystem(*audio);
    audio.reset();
    spectrum.fill(1);
    AudioListener::GetSpectrumData(spectrum);
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f);
}

TEST_F(MixerTest, ManyLoudCopiesAreLimitedInsteadOfClippingAndTheLimiterRecovers)
{
    AudioClip loud = Sine(440.0f, 0.9f, 0.5f);
    AudioClip quiet = Constant(0.5f, 2.0f);
    AudioSource& source = Source("sfx");
    // The copies start together, so their peaks add up to 8 * 0.9 = 7.2. A gain of 0.2 would still
    // let 1.44 through, which is why the limiter has to go below it.
    for (int i = 0; i < 8; ++i)
        source.PlayOneShot(loud, 1);
    Frames(1);
    EXPECT_LE(LastBlockPeak(), Mixer::LIMIT);
    EXPECT_GT(LastBlockPeak(), 0.9f); // held down to the limit, not squashed far below it
    EXPECT_LT(audio->mixer().limiterGain(), 0.2f);

    Frames(15); // the loud copies end at 0.5 s
    source.PlayOneShot(quiet, 1);
    // One second for the gain to climb back. The quiet clip lasts two, so it is still sounding
    // when its sample is read and should come through unscaled.
    Frames(30);
    EXPECT_NEAR(audio->mixer().limiterGain(), 1.0f, 1e-3f);
    EXPECT_NEAR(FirstMixedSample(), 0.5f, 1e-3f);
}

TEST_F(MixerTest, ALoopingClipRepeatsWithoutAGapAndAPlainOneEnds)
{
    // Every sample has its own value, so a skipped or repeated one shows up.
    std::vector<float> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[i] = i / 1000.0f;
    AudioClip clip("ramp", ramp, 1);
    AudioSource& source = Source("loop");
    source.clip = &clip;

    source.loop = true;
    source.Play();
    // Two and a half turns of the clip: frames 99 and 100 lie on either side of the first seam,
    // and frame 249 is ramp[49].
    auto block = audio->MixFrames(250);
    for (int frame : { 0, 99, 100, 101, 249 })
        EXPECT_FLOAT_EQ(block[frame * 2], ramp[frame % 100]) << "frame " << frame;
    EXPECT_TRUE(source.IsPlaying());

    source.loop = false;
    // Playing again starts from the top: carried on from the loop's place, frame 99 would not be
    // ramp[99].
    source.Play();
    block = audio->MixFrames(250);
    EXPECT_FLOAT_EQ(block[99 * 2], ramp[99]);
    EXPECT_EQ(block[100 * 2], 0.0f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerTest, StereoClipsKeepTheirChannelsAndMonoClipsFillBoth)
{
    AudioClip stereo("stereo", { 0.1f, -0.2f, 0.1f, -0.2f }, 2);
    AudioClip mono("mono", { 0.3f, 0.3f }, 1);
    AudioSource& source = Source("s");
    source.volume = 0.5f;
    source.PlayOneShot(stereo, 1);
    source.PlayOneShot(mono, 2);
    auto block = audio->MixFrames(2);
    // The source's volume multiplies each shot's own. Left: 0.05 + 0.3 = 0.35; right: -0.1 + 0.3 =
    // 0.2.
    EXPECT_FLOAT_EQ(block[0], 0.5f * 0.1f + 0.5f * 2 * 0.3f);
    EXPECT_FLOAT_EQ(block[1], 0.5f * -0.2f + 0.5f * 2 * 0.3f);
}

TEST_F(MixerTest, PauseHoldsThePlaceMuteKeepsTimeRunningStopEndsEverything)
{
    AudioClip clip = Constant(0.25f, 5.0f);
    AudioSource& source = Source("music");
    source.clip = &clip;
    source.Play();
    // The same clip runs as the main sound and as a one-shot, 0.25 each, so the sum of 0.5 shows
    // both are heard and the silences below cover both.
    source.PlayOneShot(clip, 1);
    Frames(30);
    EXPECT_NEAR(source.PlaybackTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(FirstMixedSample(), 0.5f, 1e-6f);

    source.Pause();
    Frames(30);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_NEAR(source.PlaybackTime(), 1.0f, 1e-4f);
    EXPECT_EQ(LastBlockPeak(), 0.0f);

    source.UnPause();
    source.SetMute(true);
    Frames(30);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.PlaybackTime(), 2.0f, 1e-4f);
    EXPECT_EQ(LastBlockPeak(), 0.0f);

    // Unmuted first, so that the silence after this comes from Stop alone.
    source.SetMute(false);
    source.Stop();
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlaybackTime(), 0.0f);
    EXPECT_EQ(LastBlockPeak(), 0.0f);
}

TEST_F(MixerTest, DisabledSourcesAreNotHeard)
{
    AudioClip clip = Constant(0.25f, 5.0f);
    AudioSource& source = Source("s");
    source.PlayOneShot(clip, 1);
    source.sceneObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(LastBlockPeak(), 0.0f);
    source.sceneObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(LastBlockPeak(), 0.0f); // disabling stopped it
}

TEST_F(MixerTest, TheNullOutputMixesExactlyTheGameTimeOfEachFrame)
{
    struct Case {
        int fps;
        int frames;
        size_t firstBlock;
        size_t total;
    };
    // At 44 fps, dropping the fraction would give 44 * 1002 = 44088 frames in a second, 12 short
    // of the total expected here.
    const Case cases[] = {
        { 30, 30, 1470, 44100 },
        { 60, 60, 735, 44100 },
        { 44, 44, 1002, 44100 }, // 1002.27 frames a frame: the fraction carries over
        { 7, 14, 6300, 88200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps");
        Time::SetTargetFrameRate(c.fps);
        engine->RemoveSystem(*audio);
        audio.reset(); // a fresh clock
        audio = std::make_unique<AudioSystem>(AudioSystem::Output::Null);
        engine->AddSystem(*audio);
        size_t total = 0;
        for (int f = 0; f < c.frames; ++f) {
            Frames(1);
            // Later blocks can be a frame longer once the carried fractions make a whole one, so
            // just the first block and the total are pinned down.
            if (f == 0) {
                EXPECT_EQ(audio->lastBlock().size() / 2, c.firstBlock);
            }
            total += audio->lastBlock().size() / 2;
        }
        EXPECT_EQ(total, c.total);
    }
}

} // namespace tk::test
