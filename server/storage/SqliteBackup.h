#pragma once
// A consistent copy of an SQLite database while servers keep writing to it,
// through SQLite's backup API: the pages are copied in one step under a
// read transaction, so the copy is the database as it was at one commit
// (WAL lets the writers go on meanwhile). The copy is written beside the
// target and renamed into place only when it is complete.

#include <string>

namespace tk::server {

class SqliteBackup {
public:
    // Copies the database file `source` to `target`, which must not exist
    // yet. Throws DatabaseError.
    static void Write(const std::string& source, const std::string& target);
};

} // namespace tk::server
