#include "app/WindowedLoop.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include <epoxy/gl.h>

#include "app/OffscreenLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/SdlInputSource.h"
#include "platform/present/RenderSystem.h"
#include "platform/ui/RectTransform.h"

namespace tk::app {

Rect Letterbox(int width, int height)
{
    float unit = std::min(width / 9.0f, height / 16.0f);
    float w = std::max(1.0f, std::round(unit * 9)), h = std::max(1.0f, std::round(unit * 16));
    return { std::floor((width - w) / 2), std::floor((height - h) / 2), w, h };
}

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Window()
    {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "cannot open a window: %s (use --offscreen or --headless without a display)\n",
                SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the game draws into its own targets
        window = SDL_CreateWindow("Tumblekin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DEFAULT_SCREEN_WIDTH,
            DEFAULT_SCREEN_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window || !(context = SDL_GL_CreateContext(window))) {
            std::fprintf(stderr, "cannot open an OpenGL 3.3 window: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(0); // we pace ourselves
        SDL_SetWindowMinimumSize(window, 180, 320);
        return true;
    }

    Rect Picture() const
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return Letterbox(w, h);
    }

    void ToggleFullscreen()
    {
        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Shows the game's screen in the letterbox, black bars around it.
    void Present(RenderTexture& screen, const Rect& picture)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer());
        auto x = static_cast<GLint>(picture.x), y = static_cast<GLint>(picture.y);
        glBlitFramebuffer(0, 0, screen.width(), screen.height(), x, y, x + static_cast<GLint>(picture.width),
            y + static_cast<GLint>(picture.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
        SDL_GL_SwapWindow(window);
    }
};

} // namespace

int RunWindowedLoop(Engine& engine, const LaunchOptions& options, const FontFiles& fonts, SdlInputSource& input,
    const FrameDone& afterFrame)
{
    Window window;
    if (!window.Open())
        return 1;
    Rect picture = window.Picture();
    input.SetPicture(picture.min(), picture.size());
    // A software rasteriser needs every cycle for the frame rate: no multisampling there.
    auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    bool software = rendererName && (std::strstr(rendererName, "llvmpipe") || std::strstr(rendererName, "softpipe"));
    RenderSystem render(fonts, static_cast<int>(picture.width), static_cast<int>(picture.height),
        software ? 1 : SCREEN_SAMPLES);
    engine.AddSystem(render);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto nextFrame = last;
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            input.Handle(event);
            if (event.type == SDL_QUIT)
                engine.RequestQuit();
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine.SetPaused(true);
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine.SetPaused(false);
            else if (event.type == SDL_KEYDOWN && !event.key.repeat
                && (event.key.keysym.sym == SDLK_F11
                    || (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
                window.ToggleFullscreen();
        }
        if (engine.quitRequested())
            break;

        picture = window.Picture();
        input.SetPicture(picture.min(), picture.size());
        render.SetScreenSize(static_cast<int>(picture.width), static_cast<int>(picture.height));
        auto now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.RunFrame(static_cast<float>(elapsed), elapsed);
        afterFrame();
        window.Present(render.screen(), picture);
        if (engine.quitRequested())
            break;

        // Sleep to the next frame's time; if we fell behind, start again from now.
        auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, Time::targetFrameRate())));
        nextFrame += period;
        if (nextFrame < Clock::now())
            nextFrame = Clock::now();
        std::this_thread::sleep_until(nextFrame);
    }
    int status = SaveScreenshotIfAsked(render, options);
    engine.RemoveSystem(render);
    return status;
}

} // namespace tk::app
