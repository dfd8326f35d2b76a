#pragma once
// The desktop window over SDL2: resizable, HiDPI-aware, with an OpenGL 3.3
// core context current on the calling thread for the window's life. F11 or
// Alt+Enter toggles fullscreen. The game never draws into the window
// directly: it draws its own screen target, and Present shows that target
// in a picture rectangle of the drawable with black around it.

#include <functional>
#include <memory>
#include <string>

namespace tk {

class RenderTexture;
class SdlInputSource;

enum class WindowEvent { Closed, FocusLost, FocusGained };

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Empty on success, else the reason (printed by the caller).
    std::string Open(const char* title, int width, int height, int minWidth, int minHeight);

    // The drawable size in pixels (larger than the window's on HiDPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // True on a software rasteriser (llvmpipe, softpipe), which needs every
    // cycle for the frame rate.
    bool softwareRasteriser() const;

    // Hands every pending event to `input` and reports what concerns the
    // game's run, in arrival order; fullscreen toggles are handled here.
    void PollEvents(SdlInputSource& input, const std::function<void(WindowEvent)>& onEvent);
    // Shows `screen` scaled into the picture (x, y, width, height in drawable
    // pixels, from the bottom left), black bars around it, and swaps.
    void Present(RenderTexture& screen, int x, int y, int width, int height);

private:
    void ToggleFullscreen();

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
