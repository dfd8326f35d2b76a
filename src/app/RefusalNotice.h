#pragma once
// When the game cannot have its data folder it plays nothing and writes
// nothing there. It says why in words: a toast in an otherwise empty window
// (or the offscreen picture) until the toast has gone, and with --headless
// the same words on stderr, where the caller has already printed the
// details.

#include "app/LaunchOptions.h"
#include "platform/os/DataFolder.h"
#include "platform/ui/GlyphAtlas.h"

namespace tk::app {

// The phrase that tells the player why the folder is refused.
const char* RefusalPhrase(DataFolder::Refusal refusal);

// Shows the refusal to the player; returns when it has been shown.
void ShowRefusal(const LaunchOptions& options, const FontFiles& fonts, DataFolder::Refusal refusal);

} // namespace tk::app
