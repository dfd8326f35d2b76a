/*
 * Guards the stderr line and the toast with one process-wide flag, shared by all callers and
 * cleared only by Rearm().
 */
#include "platform/prefs/SaveNotice.h"

#include <cstdio>

#include "platform/l10n/Localization.h"
#include "platform/os/Toasts.h"

namespace tk {

namespace {
bool told = false;
} // namespace

void SaveNotice::Tell()
{
    if (told)
        return;
    told = true;
    std::fprintf(stderr, "settings cannot be saved: this session's changes may be lost when the game ends\n");
    Toasts::Post(Localization::Get(PHRASE));
}

void SaveNotice::Rearm() { told = false; }

} // namespace tk
