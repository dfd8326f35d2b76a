/*
 * Translates an X11 key press into SDL's key code and modifiers plus the character it types, so
 * that ForwardedKeys can later replay it as if SDL had sent it.
 */
#include "platform/input/X11KeyPress.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

namespace tk {

bool ReadX11KeyPress(const SDL_Event& event, ForwardedKeys::Press& out)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    // Xlib's lookup calls take a non-const event, so they work on a copy.
    XEvent copy = event.syswm.msg->msg.x11.event;
    if (copy.type != KeyPress)
        return false;
    XKeyEvent& key = copy.xkey;
    out = {};
    if (key.state & ShiftMask)
        out.mod |= KMOD_SHIFT;
    if (key.state & ControlMask)
        out.mod |= KMOD_CTRL;
    if (key.state & Mod1Mask)
        out.mod |= KMOD_ALT;
    if (key.state & Mod4Mask)
        out.mod |= KMOD_GUI;

    static constexpr struct {
        KeySym x;
        SDL_Keycode sdl;
    } EDITING[] = {
        { XK_BackSpace, SDLK_BACKSPACE }, { XK_Delete, SDLK_DELETE }, { XK_KP_Delete, SDLK_DELETE },
        { XK_Left, SDLK_LEFT }, { XK_KP_Left, SDLK_LEFT }, { XK_Right, SDLK_RIGHT }, { XK_KP_Right, SDLK_RIGHT },
        { XK_Home, SDLK_HOME }, { XK_KP_Home, SDLK_HOME }, { XK_End, SDLK_END }, { XK_KP_End, SDLK_END },
        { XK_Return, SDLK_RETURN }, { XK_KP_Enter, SDLK_KP_ENTER }, { XK_Escape, SDLK_ESCAPE },
    };
    // Index 0 is the symbol without Shift: Shift+A gives 'a' here, while Shift shows in mod and
    // the typed text is "A".
    const KeySym sym = XLookupKeysym(&key, 0);
    for (const auto& k : EDITING)
        if (k.x == sym) {
            out.sym = k.sdl;
            return true;
        }
    // Below Delete, X key symbols and SDL key codes are both ASCII.
    if (sym >= XK_space && sym <= XK_asciitilde)
        out.sym = static_cast<SDL_Keycode>(sym);
    // XLookupString does not terminate the buffer, hence the explicit length 1. Ctrl+A yields byte
    // 1, below 0x20, and so leaves the text empty.
    char typed[8];
    if (XLookupString(&key, typed, sizeof typed, nullptr, nullptr) == 1 && typed[0] >= 0x20 && typed[0] < 0x7F)
        out.text.assign(typed, 1);
    // Unknown keys count too, with sym 0: KeyDown removes the latest pending press, so one left
    // out here would cost another key its entry.
    return true;
#else
    (void)event;
    (void)out;
    return false;
#endif
}

} // namespace tk
