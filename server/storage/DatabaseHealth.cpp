#include "storage/DatabaseHealth.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "storage/SqliteDatabase.h"

namespace tk::server {

namespace {

bool IsDamage(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs the quick check (every page and index entry is reachable and well
// formed; linear in the file's size). "" when it says ok or the answer is
// not about damage.
std::string QuickCheck(sqlite3* db)
{
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    std::string damage;
    if (IsDamage(rc))
        damage = sqlite3_errmsg(db);
    else if (rc == SQLITE_OK && verdict != "ok")
        damage = verdict.empty() ? "the integrity check failed" : verdict;
    sqlite3_finalize(check);
    return damage;
}

// Whether the file starts as every SQLite database does. Read before SQLite
// sees the file: opening a file that is no database still tidies its
// journals away, and those belong with what is kept aside.
bool HasHeader(const std::string& path)
{
    static constexpr char HEADER[] = "SQLite format 3"; // and its terminating zero
    char start[sizeof HEADER] = {};
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // not readable now: not known to be damaged
    ssize_t n;
    do
        n = ::read(fd, start, sizeof start);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    return n < 0 || (n == sizeof start && std::memcmp(start, HEADER, sizeof start) == 0);
}

} // namespace

std::string DatabaseDamage(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "";
    if (S_ISLNK(info.st_mode))
        return "it is a symbolic link";
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_size == 0)
        return ""; // an empty file is a new database
    if (!HasHeader(path))
        return "it does not begin with a database header";

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::string damage;
    if (rc != SQLITE_OK) {
        if (IsDamage(rc))
            damage = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        sqlite3_busy_timeout(db, SqliteDatabase::BUSY_TIMEOUT_MS);
        damage = QuickCheck(db);
    }
    sqlite3_close(db);
    return damage;
}

} // namespace tk::server
