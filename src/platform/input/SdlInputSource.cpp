#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/input/InputSystem.h"

namespace tk {

SdlInputSource::SdlInputSource(InputSystem& system) { state_.system = &system; }

void SdlInputSource::SetWindowSize(Vec2 units, Vec2 pixels)
{
    state_.units = units;
    state_.pixels = pixels;
}

void SdlInputSource::SetPicture(Vec2 origin, Vec2 size)
{
    state_.pictureOrigin = origin;
    state_.pictureSize = size;
}

Vec2 SdlInputSource::ToPixels(uint32_t windowId, Vec2 point, bool normalised) const
{
    Vec2 units = state_.units, pixels = state_.pixels;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
        units = { w, h };
        pixels = { pw, ph };
    }
    Vec2 inWindow;
    if (normalised) {
        inWindow = { point.x * pixels.x, (1.0f - point.y) * pixels.y };
    } else {
        Vec2 scale = units.x > 0 && units.y > 0 ? pixels / units : Vec2(1);
        inWindow = { point.x * scale.x, pixels.y - point.y * scale.y };
    }
    // Over the bars beside a letterboxed picture the position runs outside
    // [0, size); it is not clamped, so nothing mistakes a bar for the edge.
    return state_.pictureSize.x > 0 ? inWindow - state_.pictureOrigin : inWindow;
}

void SdlInputSource::Handle(const SDL_Event& e)
{
    InputSystem& input = *state_.system;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
        Vec2 at = ToPixels(e.button.windowID, { e.button.x, e.button.y }, false);
        if (e.type == SDL_MOUSEBUTTONDOWN)
            input.PointerPressed(at);
        else
            input.PointerReleased(at);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            input.PointerMoved(ToPixels(e.motion.windowID, { e.motion.x, e.motion.y }, false));
        break;
    case SDL_FINGERDOWN:
        if (state_.fingerDown)
            break; // only the first finger is the pointer
        state_.fingerDown = true;
        state_.finger = e.tfinger.fingerId;
        input.PointerPressed(ToPixels(e.tfinger.windowID, { e.tfinger.x, e.tfinger.y }, true));
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!state_.fingerDown || e.tfinger.fingerId != state_.finger)
            break;
        Vec2 at = ToPixels(e.tfinger.windowID, { e.tfinger.x, e.tfinger.y }, true);
        if (e.type == SDL_FINGERUP) {
            state_.fingerDown = false;
            input.PointerReleased(at);
        } else {
            input.PointerMoved(at);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode sym = e.key.keysym.sym;
        const bool down = e.type == SDL_KEYDOWN;
        if (sym == SDLK_SPACE)
            input.KeyChanged(KeyCode::Space, down);
        else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
            input.KeyChanged(KeyCode::Back, down);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            state_.fingerDown = false;
            input.ReleaseAll();
        }
        break;
    default: break;
    }
}

} // namespace tk
