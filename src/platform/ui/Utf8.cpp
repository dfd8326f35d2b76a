/*
 * Converts between UTF-8 bytes and code points, and counts UTF-16 units by decoding first. The
 * overloads that fill a caller's string do the work; the ones that return a string wrap them.
 * Decoding clears its output, while appending keeps what is there.
 */
#include "platform/ui/Utf8.h"

namespace tk {

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out)
{
    constexpr char32_t REPLACEMENT = 0xFFFD;
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that can't start one,
        // such as a stray continuation byte.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        // The length test also keeps the loop below from reading past the end of a truncated
        // sequence.
        if (length == 0 || i + length > text.size()) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = length == 1 ? byte : byte & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            ok = ok && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t MIN_FOR_LENGTH[] = { 0, 0, 0x80, 0x800, 0x10000 };
        ok = ok && cp >= MIN_FOR_LENGTH[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok) {
            out.push_back(REPLACEMENT);
            // Only the lead byte is skipped, so valid text after it survives: E2 82 41 gives
            // U+FFFD, U+FFFD, 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
}

void AppendUtf8(std::u32string_view codepoints, std::string& out)
{
    for (char32_t cp : codepoints) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

std::string EncodeUtf8(std::u32string_view codepoints)
{
    std::string out;
    AppendUtf8(codepoints, out);
    return out;
}

size_t Utf16Length(std::string_view text)
{
    size_t units = 0;
    for (char32_t cp : DecodeUtf8(text))
        units += cp > 0xFFFF ? 2 : 1;
    return units;
}

} // namespace tk
