#include "storage/Database.h"

#include <sqlite3.h>

namespace tk::server {

Database::Database(const std::string& path)
{
    int rc = sqlite3_open_v2(path.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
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
        statements_.clear();
        sqlite3_close(db_);
        throw;
    }
}

Database::~Database()
{
    statements_.clear();
    sqlite3_close(db_);
}

Database::Query Database::Prepare(std::string_view sql)
{
    auto it = statements_.find(std::string(sql));
    if (it == statements_.end())
        it = statements_.emplace(std::string(sql), std::make_unique<Statement>(db_, sql)).first;
    return Query(*it->second);
}

bool Database::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Database::Execute(const char* sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        int primary = rc & 0xff;
        throw DatabaseError(std::string("database: ") + message + " (" + sql + ")",
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
    }
}

} // namespace tk::server
