#pragma once
// The shipped title with the rate limits and the caps on added coins out of
// the way, for many calls from one loopback address.

#include <filesystem>
#include <string>

namespace tk::server::test {

// Writes it as `dir`/title.json; its path.
std::string WriteUnlimitedTitle(const std::filesystem::path& dir);

} // namespace tk::server::test
