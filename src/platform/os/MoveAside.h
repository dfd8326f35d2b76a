#pragma once
// Keeping a damaged file out of the way without losing it: renamed beside
// itself, never over anything that already has the new name. Works the same
// for a regular file, a folder or a symbolic link (the link itself moves).

#include <string>

namespace tk {

// Renames `path` to `<path>.corrupt-<UTC date>[-n]`. The new name, or ""
// with `why` set.
std::string MoveAside(const std::string& path, std::string& why);

// Renames `from` to `to` unless something is at `to`; false with errno set
// (EEXIST when `to` is taken).
bool RenameNoReplace(const std::string& from, const std::string& to);

} // namespace tk
