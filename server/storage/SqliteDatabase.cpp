/*
 * Opens and configures one SQLite connection and turns its failures into DatabaseError. Settings
 * are applied before the constructor returns, so every statement runs under them. Change numbers
 * come from a row in the counters table, which Execute and prepared statements reach through the
 * same handle.
 */
#include "storage/SqliteDatabase.h"

#include <sqlite3.h>

#include "storage/SqliteStatement.h"

namespace tk::server {

SqliteDatabase::SqliteDatabase(const std::string& path)
{
    // NOMUTEX leaves out SQLite's own locking, so only one thread at a time may use this
    // connection.
    int rc = sqlite3_open_v2(path.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A failed open can still yield a handle to close; its message is copied first.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + message, false);
    }
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db_, 1);
    try {
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=FULL");
        Execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        // The destructor does not run when a constructor throws.
        sqlite3_close(db_);
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    // sqlite3_close refuses to close while prepared statements remain.
    DropStatements();
    sqlite3_close(db_);
}

std::unique_ptr<Statement> SqliteDatabase::NewStatement(std::string_view sql)
{
    return std::make_unique<SqliteStatement>(db_, sql);
}

int64_t SqliteDatabase::NextChangeNumber()
{
    // Writers take SQLite's one write lock, so numbers become visible in order.
    auto next = Prepare("UPDATE counters SET value = value + 1 WHERE name = 'statistic_seq' RETURNING value");
    if (!next->Step())
        throw DatabaseError("database: the statistics' change counter is missing", false);
    return next->Int(0);
}

void SqliteDatabase::ContinueNumbering()
{
    // If the highest seq is 7, the next number is 8; an empty table restarts at 1.
    Execute("UPDATE counters SET value = (SELECT COALESCE(MAX(seq), 0) FROM statistics) WHERE name = 'statistic_seq'");
}

bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDatabase::Execute(const char* sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        // Extended codes keep the primary one in the low byte: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
        // SQLITE_BUSY.
        int primary = rc & 0xff;
        throw DatabaseError(std::string("database: ") + message + " (" + sql + ")",
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
    }
}

} // namespace tk::server
