#pragma once
// An OpenGL 3.3 core context with no display and no window: EGL on Mesa's
// surfaceless platform. The renderer draws into its own framebuffers, so CI
// machines and tools take real pictures.

#include <memory>
#include <string>

namespace tk {

class OffscreenContext {
public:
    // A current context, or nothing with the reason in `error`.
    static std::unique_ptr<OffscreenContext> Create(std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent();
    // Waits until the GL has carried out every command given so far. With no
    // display to swap to, nothing else paces the frames: the software
    // renderer would queue frame after frame of work, and its memory with it.
    void Finish();
    // The GL renderer string ("llvmpipe ..."), for messages.
    std::string rendererName() const;

private:
    OffscreenContext() = default;
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
