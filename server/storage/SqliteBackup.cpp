#include "storage/SqliteBackup.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sqlite3.h>

#include "storage/SqliteDatabase.h"
#include "storage/SqliteStatement.h"

namespace tk::server {

void SqliteBackup::Write(const std::string& source, const std::string& target)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        throw DatabaseError("there is no database file " + source, false);
    if (std::filesystem::exists(target, ec))
        throw DatabaseError("the backup target " + target + " exists already; name a new file", false);
    SqliteDatabase from(source);
    const std::string partial = target + ".partial";
    std::filesystem::remove(partial, ec);
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(partial.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    auto fail = [&](const std::string& message) {
        sqlite3_close(to);
        std::filesystem::remove(partial, ec);
        throw DatabaseError("backup to " + target + ": " + message, false);
    };
    if (rc != SQLITE_OK)
        fail(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from.handle(), "main");
    if (!backup)
        fail(sqlite3_errmsg(to));
    // All pages in one step: a copy made in several would start over each
    // time a writer commits in between, and under steady writes never end.
    // A writer holding the lock at the very moment makes the step busy: it
    // is tried again, as SQLite's busy handler does not cover it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(50);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        fail(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
    if (sqlite3_close(to) != SQLITE_OK)
        fail("cannot close the copy");
    to = nullptr;
    // A hard link, unlike a rename, never replaces a file made meanwhile.
    if (link(partial.c_str(), target.c_str()) != 0)
        fail(std::string("cannot move the copy into place: ") + std::strerror(errno));
    std::filesystem::remove(partial, ec);
}

} // namespace tk::server
