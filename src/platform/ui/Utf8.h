#pragma once
// UTF-8 to code points. Malformed bytes become U+FFFD, one per bad byte, so a
// broken string still shows where it broke.

#include <string>
#include <string_view>

namespace tk {

std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (replacing what it held), reusing its storage.
void DecodeUtf8(std::string_view text, std::u32string& out);

} // namespace tk
