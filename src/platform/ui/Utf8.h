#pragma once
// UTF-8 to code points. Malformed bytes become U+FFFD, one per bad byte, so a
// broken string still shows where it broke.

#include <string>
#include <string_view>

namespace tk {

std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (replacing what it held), reusing its storage.
void DecodeUtf8(std::string_view text, std::u32string& out);
// Code points to UTF-8, appended to `out`.
void AppendUtf8(std::u32string_view codepoints, std::string& out);
std::string EncodeUtf8(std::u32string_view codepoints);
// How many UTF-16 code units the text takes (a code point past U+FFFF takes
// two): the length that a name check counts.
size_t Utf16Length(std::string_view text);

} // namespace tk
