#pragma once
// What a text field hears from the keyboard and the input method, in the
// order it happened: committed text, the composition in progress (an input
// method building a Hangul syllable shows it before committing it), and the
// editing keys. Ctrl+A/C/V/X arrive as their commands.

#include <string>

namespace tk {

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape, SelectAll, Copy, Paste, Cut };

struct EditEvent {
    enum class Kind { Text, Composition, Key };
    Kind kind = Kind::Text;
    // Text: the committed UTF-8 text. Composition: the text being composed;
    // empty when the composition ended or was cancelled.
    std::string text;
    // Composition: the input method's caret, in code points into `text`.
    int cursor = 0;
    EditKey key = EditKey::Enter;
    bool shift = false; // Key: extend the selection
};

} // namespace tk
