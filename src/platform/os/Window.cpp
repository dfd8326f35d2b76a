/*
 * Opens an SDL window with an OpenGL context, feeds its events to the game and shows the finished
 * picture in it. Open has to succeed before the drawable size, PollEvents or Present are used,
 * because they work on the window and context kept in State. Each frame's picture arrives as a
 * RenderTexture, which Present copies to the window's own framebuffer.
 */
#include "platform/os/Window.h"

#include <SDL.h>
#include <cstring>

#include <epoxy/gl.h>

#include "platform/gpu/RenderTexture.h"
#include "platform/input/SdlInputSource.h"

namespace tk {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;

    // Undoes Open in reverse order, as the context belongs to the window and the window to the
    // video subsystem. Each part is tested, so an Open that failed halfway is undone too.
    ~State()
    {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        if (videoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window() : state_(std::make_unique<State>()) { }
// Defined here because unique_ptr needs the complete State to delete it.
Window::~Window() = default;

std::string Window::Open(const char* title, int width, int height, int minWidth, int minHeight)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("cannot open a window: ") + SDL_GetError()
            + " (use --offscreen or --headless without a display)";
    // Set before anything else can fail, so that the destructor shuts the subsystem down again.
    state_->videoUp = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the game draws into its own targets
    state_->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!state_->window || !(state_->context = SDL_GL_CreateContext(state_->window)))
        return std::string("cannot open an OpenGL 3.3 window: ") + SDL_GetError();
    SDL_GL_SetSwapInterval(0); // the frame loop paces itself
    SDL_SetWindowMinimumSize(state_->window, minWidth, minHeight);
    // SDL starts the system's text input with the window; text fields start
    // it when they take the keyboard.
    SDL_StopTextInput();
    return "";
}

int Window::drawableWidth() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return h;
}

bool Window::softwareRasteriser() const
{
    // glGetString gives null without a current context, which counts as not software.
    auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
}

void Window::PollEvents(SdlInputSource& input, const std::function<void(WindowEvent)>& onEvent)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The input source gets every event first, including the keys that toggle fullscreen
        // below.
        input.Handle(event);
        // Key repeats are left out of the fullscreen test, or holding F11 would flip the window
        // back and forth.
        if (event.type == SDL_QUIT)
            onEvent(WindowEvent::Closed);
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            onEvent(WindowEvent::FocusLost);
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            onEvent(WindowEvent::FocusGained);
        else if (event.type == SDL_KEYDOWN && !event.key.repeat
            && (event.key.keysym.sym == SDLK_F11
                || (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
            ToggleFullscreen();
    }
    input.EventsHandled();
}

void Window::ToggleFullscreen()
{
    // The desktop flag includes the plain fullscreen bit, so either kind of fullscreen counts as
    // full.
    bool full = SDL_GetWindowFlags(state_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(state_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::Present(RenderTexture& screen, int x, int y, int width, int height)
{
    // Clears the whole drawable first; what the picture does not cover stays as the black bars.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth(), drawableHeight());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer());
    // The target is given by its corners, not its size, hence x + width and y + height; a size
    // other than the screen's scales the picture.
    glBlitFramebuffer(0, 0, screen.width(), screen.height(), x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
        GL_LINEAR);
    SDL_GL_SwapWindow(state_->window);
}

} // namespace tk
