/*
 * Steps through eight effects in one routine, printing the sampler's figures once for the music
 * alone and then shortly after each effect starts. It reads what SoundManager's own sampling
 * routine last stored, so it takes no spectrum itself. The lines are printed even when effects are
 * switched off, since PlaySound then simply returns.
 */
#include "app/demo/DemoSoundCheck.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::demo {

TK_COMPONENT(DemoSoundCheck) { type.Field("interval", &DemoSoundCheck::interval).Range(0.01, 100); }

void DemoSoundCheck::OnStart() { StartRoutine(CRPlayEach()); }

namespace {

// Dereferences Instance unchecked, so callers test it first.
void PrintSampler(const char* label)
{
    auto& manager = *game::SoundManager::Instance;
    std::printf("sound check: %-10s maxVol %.4f  bands", label, manager.maxVol);
    for (float band : manager.sampleDownData)
        std::printf(" %.4f", band);
    std::printf("  (%lld samples)\n", static_cast<long long>(manager.spectrumSampleCount()));
}

} // namespace

Routine DemoSoundCheck::CRPlayEach()
{
    using game::SoundManager;
    co_await Seconds { interval };
    if (!SoundManager::Instance)
        co_return;
    PrintSampler("music");
    struct Effect {
        const char* name;
        game::Sound SoundManager::*record;
    };
    const Effect effects[] = {
        { "button", &SoundManager::button }, { "coin", &SoundManager::coin },
        { "gameOver", &SoundManager::gameOver }, { "tick", &SoundManager::tick },
        { "rewarded", &SoundManager::rewarded }, { "unlock", &SoundManager::unlock },
        { "jump", &SoundManager::jump }, { "score", &SoundManager::score },
    };
    for (const Effect& effect : effects) {
        // Tested again after every wait, because the manager may have gone while the routine
        // slept.
        if (!SoundManager::Instance)
            co_return;
        SoundManager& manager = *SoundManager::Instance;
        // The member pointer picks the record inside the current manager, so the play counts
        // against the real record and not a copy.
        manager.PlaySound(manager.*effect.record, false, true, 1);
        co_await Seconds { 0.05f }; // a sample or two into the effect
        if (SoundManager::Instance)
            PrintSampler(effect.name);
        // Together with the short wait above this makes one interval: 0.05 + 1.45 s at the default
        // 1.5.
        co_await Seconds { interval - 0.05f };
    }
}

} // namespace tk::demo
