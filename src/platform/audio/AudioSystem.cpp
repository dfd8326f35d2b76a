/*
 * Runs one mix per Draw: the device says how many frames it wants, the mixer fills a reused block,
 * and the block is submitted. The constructor publishes the instance as the current one and the
 * destructor withdraws it.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioFormat.h"
#include "platform/core/Assert.h"
#include "platform/core/Time.h"

namespace tk {

namespace {
AudioSystem* current = nullptr;
}

AudioSystem::AudioSystem(Output output)
{
    TK_ASSERT(!current, "one audio system at a time");
    current = this;
    if (output == Output::Device)
        device_.OpenSystemDevice();
}

AudioSystem::~AudioSystem()
{
    device_.Close();
    if (current == this)
        current = nullptr;
}

AudioSystem* AudioSystem::Current() { return current; }

void AudioSystem::Draw()
{
    int frames = device_.FramesWanted(Time::deltaTime());
    // With zero frames, the last block and the mixer's history stay as they were.
    if (frames > 0)
        device_.Submit(MixFrames(frames));
}

std::span<const float> AudioSystem::MixFrames(int frames)
{
    block_.resize(static_cast<size_t>(frames) * AUDIO_CHANNELS); // keeps its capacity between frames
    mixer_.Mix(block_);
    return block_;
}

void AudioSystem::GetSpectrumData(std::span<float, SpectrumAnalyzer::BINS> out)
{
    mixer_.CopyHistory(history_);
    analyzer_.Analyze(history_, out);
}

} // namespace tk
