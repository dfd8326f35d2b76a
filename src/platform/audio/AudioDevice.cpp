#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include "platform/audio/AudioFormat.h"

namespace tk {

namespace {

// ALSA prints its own complaints to stderr when there is no sound card;
// SDL hands us the reason anyway, so they are held back while the device
// opens and the player sees one warning.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace

struct AudioDevice::State {
    SDL_AudioDeviceID device = 0;
    bool subsystemUp = false;
    double owedFrames = 0; // the fraction of a frame game time has covered but not yet mixed
};

AudioDevice::AudioDevice()
    : state_(std::make_unique<State>())
{
}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::OpenSystemDevice()
{
    State& s = *state_;
    if (s.device)
        return true;
    std::string failure;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            s.subsystemUp = true;
            SDL_AudioSpec want {};
            want.freq = AUDIO_SAMPLE_RATE;
            want.format = AUDIO_F32SYS;
            want.channels = AUDIO_CHANNELS;
            want.samples = 1024;
            SDL_AudioSpec have {};
            // No changes allowed: SDL converts to whatever the hardware wants.
            s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (!s.device) {
                failure = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                s.subsystemUp = false;
            }
        }
    }
    if (!s.device) {
        std::fprintf(stderr, "warning: no audio device (%s); playing silently\n", failure.c_str());
        return false;
    }
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void AudioDevice::Close()
{
    State& s = *state_;
    if (s.device)
        SDL_CloseAudioDevice(s.device);
    s.device = 0;
    if (s.subsystemUp)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.subsystemUp = false;
}

bool AudioDevice::isSystemDevice() const { return state_->device != 0; }

int AudioDevice::FramesWanted(float deltaTime)
{
    State& s = *state_;
    if (deltaTime <= 0)
        return 0;
    if (s.device) {
        int frameBytes = static_cast<int>(sizeof(float)) * AUDIO_CHANNELS;
        int queued = static_cast<int>(SDL_GetQueuedAudioSize(s.device)) / frameBytes;
        int target = static_cast<int>(std::lround(deltaTime * AUDIO_SAMPLE_RATE)) + LEAD_FRAMES;
        return std::max(0, target - queued);
    }
    s.owedFrames += static_cast<double>(deltaTime) * AUDIO_SAMPLE_RATE;
    // Round to the nearest frame first so 1/30 s gives exactly 1470 frames
    // despite float noise; the remainder carries over to the next frame.
    double whole = std::floor(s.owedFrames + 1e-6);
    s.owedFrames -= whole;
    return static_cast<int>(whole);
}

void AudioDevice::Submit(std::span<const float> samples)
{
    State& s = *state_;
    if (s.device && !samples.empty())
        SDL_QueueAudio(s.device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
}

} // namespace tk
