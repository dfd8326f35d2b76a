#pragma once
// Fonts for the letters the game's own fonts lack: other players' names come
// in any script (Latin letters with accents, kana, Han, emoji). fontconfig
// names the installed outline font that has a code point, preferring fonts
// like the one the text is set in; each answer is kept, so a code point is
// looked up once.

#include <string>
#include <unordered_map>

namespace tk {

class FontFallback {
public:
    // The file of an installed scalable, monochrome font that has
    // `codepoint`, or "" when none has it.
    const std::string& FileFor(char32_t codepoint);

private:
    std::unordered_map<char32_t, std::string> files_;
};

} // namespace tk
