#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/input/InputSystem.h"
#include "platform/input/X11KeyPress.h"

namespace tk {

SdlInputSource::SdlInputSource(InputSystem& system)
{
    state_.system = &system;
    // The system's text input (and its input method) runs only while a text
    // field has the keyboard; SDL starts it with the video subsystem.
    system.SetTextInputListener([this](bool active, const Rect& area) { TextInputChanged(active, area); });
}

SdlInputSource::~SdlInputSource() { state_.system->SetTextInputListener(nullptr); }

void SdlInputSource::TextInputChanged(bool active, const Rect& area)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // The window system's key presses come along while a field has the
    // keyboard, to find the keys the input method hands back.
    if (!active) {
        SDL_StopTextInput();
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        state_.forwarded.Clear();
        return;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Screen pixels (bottom left) to window units (top left), for the
    // candidate window.
    Vec2 scale = state_.pixels.x > 0 && state_.units.x > 0 ? state_.units / state_.pixels : Vec2(1);
    Vec2 low = area.min() + state_.pictureOrigin;
    SDL_Rect rect { static_cast<int>(low.x * scale.x), static_cast<int>((state_.pixels.y - low.y - area.height) * scale.y),
        static_cast<int>(area.width * scale.x), static_cast<int>(area.height * scale.y) };
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

namespace {

// The editing key an SDL key stands for, if any.
bool ToEditKey(const SDL_Keysym& key, EditKey& out)
{
    const bool ctrl = key.mod & (KMOD_CTRL | KMOD_GUI);
    switch (key.sym) {
    case SDLK_BACKSPACE: out = EditKey::Backspace; return true;
    case SDLK_DELETE: out = EditKey::Delete; return true;
    case SDLK_LEFT: out = EditKey::Left; return true;
    case SDLK_RIGHT: out = EditKey::Right; return true;
    case SDLK_HOME: out = EditKey::Home; return true;
    case SDLK_END: out = EditKey::End; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = EditKey::Enter; return true;
    case SDLK_ESCAPE: out = EditKey::Escape; return true;
    case SDLK_a: out = EditKey::SelectAll; return ctrl;
    case SDLK_c: out = EditKey::Copy; return ctrl;
    case SDLK_v: out = EditKey::Paste; return ctrl;
    case SDLK_x: out = EditKey::Cut; return ctrl;
    default: return false;
    }
}

EditEvent TextEdit(std::string text)
{
    EditEvent edit;
    edit.kind = EditEvent::Kind::Text;
    edit.text = std::move(text);
    return edit;
}

} // namespace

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

void SdlInputSource::Key(int32_t sym, uint16_t mod, bool down)
{
    InputSystem& input = *state_.system;
    SDL_Keysym keysym {};
    keysym.sym = sym;
    keysym.mod = mod;
    if (EditKey key; down && ToEditKey(keysym, key)) {
        EditEvent edit;
        edit.kind = EditEvent::Kind::Key;
        edit.key = key;
        edit.shift = mod & KMOD_SHIFT;
        input.Edited(std::move(edit));
    }
    if (sym == SDLK_SPACE)
        input.KeyChanged(KeyCode::Space, down);
    else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)
        input.KeyChanged(KeyCode::Back, down);
}

void SdlInputSource::EventsHandled()
{
    for (std::string& text : state_.heldText)
        state_.system->Edited(TextEdit(std::move(text)));
    state_.heldText.clear();
    for (ForwardedKeys::Press& press : state_.forwarded.TakeForwarded()) {
        Key(press.sym, press.mod, true);
        // Text only from a key alone: with a modifier it may be the input
        // method's own command (Shift+Space switches the Hangul engine).
        if (!press.text.empty() && press.mod == 0)
            state_.system->Edited(TextEdit(std::move(press.text)));
        Key(press.sym, press.mod, false);
    }
}

void SdlInputSource::Handle(const SDL_Event& e)
{
    InputSystem& input = *state_.system;
    const bool afterKeyDown = state_.afterKeyDown;
    state_.afterKeyDown = e.type == SDL_KEYDOWN;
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
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.Scrolled(Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
        break;
    }
    case SDL_SYSWMEVENT:
        if (ForwardedKeys::Press press; ReadX11KeyPress(e, press))
            state_.forwarded.Pressed(std::move(press));
        break;
    case SDL_TEXTINPUT: {
        // A key's own text with its key-down while the input method composes:
        // the input method declined the key and commits its syllable for the
        // same press after it, once SDL reads the input method's answer.
        if (afterKeyDown && state_.forwarded.composing()) {
            state_.heldText.emplace_back(e.text.text);
            break;
        }
        state_.forwarded.Committed();
        input.Edited(TextEdit(e.text.text));
        break;
    }
    case SDL_TEXTEDITING: {
        state_.forwarded.Composed(e.edit.text);
        EditEvent edit;
        edit.kind = EditEvent::Kind::Composition;
        edit.text = e.edit.text;
        edit.cursor = e.edit.start;
        input.Edited(std::move(edit));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.type == SDL_KEYDOWN)
            state_.forwarded.KeyDown();
        Key(e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            state_.fingerDown = false;
            state_.forwarded.Clear();
            input.ReleaseAll();
        }
        break;
    default: break;
    }
}

} // namespace tk
