#pragma once
// Whether a database file is damaged beyond use, asked before a server opens
// it. Only the file's own state counts: something other than a regular file
// at the path (a folder, a link), a file that is no SQLite database (a bad
// header), or one whose pages do not hold together (cut short, overwritten).
// Anything that may pass (a busy lock, no permission) is not damage.
//
// This header names no storage type, so the game's start-up can ask it.

#include <string>

namespace tk::server {

// What is wrong with the database at `path`, or "" when nothing is known to
// be (no file at all is fine: a new one is made).
std::string DatabaseDamage(const std::string& path);

} // namespace tk::server
