#pragma once
// The data folder's files are the player's alone: mode 0600. For files that
// another library creates (it gives them the mode of the file it opens), the
// file is made or narrowed here first.

#include <string>

namespace tk {

// Makes an empty file at `path` with mode 0600 when nothing is there; true
// when it did or something already is there.
bool CreatePrivateFile(const std::string& path);

// Takes the group's and others' permissions off the regular file at `path`,
// never through a link; anything else at the path is left alone.
void MakePrivate(const std::string& path);

} // namespace tk
