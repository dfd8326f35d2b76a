/*
 * Serves the spectrum by forwarding to the current audio system, or fills `out` with zeros so it
 * is written either way.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(AudioListener) { }

void AudioListener::GetSpectrumData(std::span<float, SPECTRUM_BINS> out)
{
    if (AudioSystem* audio = AudioSystem::Current())
        audio->GetSpectrumData(out);
    else
        std::fill(out.begin(), out.end(), 0.0f);
}

} // namespace tk
