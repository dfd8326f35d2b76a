// Audio: one spectrum sample as the sound manager takes it (spectrum read and
// band reduction), and mixing one second of eight overlapping voices.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "AllocationCounter.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace {

using namespace tk;

AudioClip Tone(double hz, double seconds)
{
    std::vector<float> samples(static_cast<size_t>(seconds * AUDIO_SAMPLE_RATE));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / AUDIO_SAMPLE_RATE));
    return AudioClip("tone", std::move(samples), 1);
}

void BM_Audio_SpectrumSampleWithBands(benchmark::State& state)
{
    Engine engine;
    AudioSystem audio(AudioSystem::Output::Null);
    AudioClip clip = Tone(440, 1.0);
    AudioSource& source = engine.CreateObject("music").AddComponent<AudioSource>();
    source.clip = &clip;
    source.loop = true;
    source.Play();
    // One block is mixed up front and none in the loop, so each pass reads the spectrum without
    // paying for mixing.
    audio.MixFrames(1470);

    std::array<float, 512> spectrum {};
    // Eight bands, the same count PowerFactorFor is given below; the two have to change together.
    std::vector<float> bands(8);
    const float powerFactor = game::SoundManager::PowerFactorFor(8);
    // Read after the setup, so the objects, the clip and the first mix stay out of the per-sample
    // count.
    size_t before = bench::AllocationCount();
    int64_t samples = 0;
    for (auto _ : state) {
        AudioListener::GetSpectrumData(spectrum);
        float maxVol = game::SoundManager::ReduceSpectrum(spectrum, bands, powerFactor);
        // Uses the result, so the compiler cannot drop the reduction as dead code.
        benchmark::DoNotOptimize(maxVol);
        ++samples;
    }
    state.counters["allocs_per_sample"] = double(bench::AllocationCount() - before) / double(samples);
}
BENCHMARK(BM_Audio_SpectrumSampleWithBands)->Unit(benchmark::kMicrosecond);

// Eight looping voices (one per source, as music plus a pile of effects),
// mixed in blocks of one 30 fps frame.
void BM_Audio_MixOneSecondOfEightVoices(benchmark::State& state)
{
    Engine engine;
    AudioSystem audio(AudioSystem::Output::Null);
    // Filled completely before a source takes a clip's address: a later push_back could move the
    // clips and leave the pointers dangling.
    std::vector<AudioClip> clips;
    // Tones from 220 to 1760 Hz lasting 0.7 to 1.4 s, so the loops wrap at different moments
    // rather than together.
    for (int i = 0; i < 8; ++i)
        clips.push_back(Tone(220.0 * (i + 1), 0.7 + 0.1 * i));
    for (AudioClip& clip : clips) {
        AudioSource& source = engine.CreateObject("voice").AddComponent<AudioSource>();
        source.clip = &clip;
        source.loop = true;
        source.volume = 0.5f;
        source.Play();
    }
    // Whatever the first block allocates falls before the count.
    audio.MixFrames(1470);
    size_t before = bench::AllocationCount();
    int64_t seconds = 0;
    for (auto _ : state) {
        // 30 blocks of 1470 frames are 44,100 frames, the second the counter divides by.
        for (int block = 0; block < 30; ++block)
            benchmark::DoNotOptimize(audio.MixFrames(1470).data());
        ++seconds;
    }
    state.counters["allocs_per_second"] = double(bench::AllocationCount() - before) / double(seconds);
}
BENCHMARK(BM_Audio_MixOneSecondOfEightVoices)->Unit(benchmark::kMicrosecond);

} // namespace
