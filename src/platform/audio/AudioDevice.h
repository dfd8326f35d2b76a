#pragma once
// AudioDevice: where mixed samples go.
//
// The system device is SDL's default output fed through its queue: each frame
// the mixer tops the queue up to a small lead, so all mixing happens on the
// main thread and nothing is shared with SDL's audio thread. The null device
// takes exactly the samples a frame of game time covers and drops them, so a
// headless run mixes the same way and hears the same thing every time.

#include <memory>
#include <span>

namespace tk {

class AudioDevice {
public:
    // Frames kept queued ahead of the speaker on the system device (~46 ms).
    static constexpr int LEAD_FRAMES = 2048;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the system device. On failure prints one warning and stays the
    // null device; returns whether the system device is open.
    bool OpenSystemDevice();
    void Close();
    bool isSystemDevice() const;

    // Frames to mix for a frame that advanced game time by `deltaTime`.
    // Nothing while game time stands still.
    int FramesWanted(float deltaTime);
    // Hands over mixed interleaved stereo samples.
    void Submit(std::span<const float> samples);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
