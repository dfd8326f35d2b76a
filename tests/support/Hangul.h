#pragma once
// Whether UTF-8 text holds any Korean letter: Hangul syllables or jamo
// (U+1100-11FF, U+3130-318F, U+AC00-D7AF).

#include <string_view>

namespace tk::test {

inline bool HasHangul(std::string_view text)
{
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        auto b = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(text[i + k])); };
        if ((b(0) & 0xF0u) != 0xE0u)
            continue;
        unsigned cp = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF))
            return true;
    }
    return false;
}

} // namespace tk::test
