/*
 * Chooses between SDL's clipboard and a local string on each call, so text set before SDL video
 * starts is not carried over.
 */
#include "platform/os/Clipboard.h"

#include <SDL.h>

namespace tk {

namespace {
std::string& Local()
{
    static std::string text;
    return text;
}
bool HasSystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Clipboard::Set(const std::string& text)
{
    if (HasSystemClipboard())
        SDL_SetClipboardText(text.c_str());
    else
        Local() = text;
}

std::string Clipboard::Get()
{
    if (!HasSystemClipboard())
        return Local();
    char* text = SDL_GetClipboardText();
    // Copied first, because SDL's buffer must be freed here.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

} // namespace tk
