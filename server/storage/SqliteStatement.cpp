/*
 * Wraps one sqlite3_stmt: bind values, Step through rows, read columns, then Reset for reuse.
 * Result codes from preparing, binding and stepping pass through Check, which throws on failure
 * and marks lock conflicts as retryable.
 */
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

namespace tk::server {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
    : db_(db)
{
    Check(db, sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr),
        "prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

void SqliteStatement::Check(sqlite3* db, int rc, const char* what)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    int primary = rc & 0xff;
    throw DatabaseError(std::string("database ") + what + ": " + sqlite3_errmsg(db),
        primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

Statement& SqliteStatement::Bind(int index, int64_t value)
{
    Check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& SqliteStatement::Bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end before Step.
    Check(db_, sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& SqliteStatement::BindNull(int index)
{
    Check(db_, sqlite3_bind_null(stmt_, index), "bind");
    return *this;
}

bool SqliteStatement::Step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    Check(db_, rc, "step");
    return false;
}

void SqliteStatement::Run()
{
    // Steps to the end so the statement completes; returned rows are dropped.
    while (Step()) {
    }
    Reset();
}

void SqliteStatement::Reset()
{
    // sqlite3_reset repeats the last step's error, which Step has already thrown, and it keeps
    // bindings, hence the second call.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int64_t SqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::Text(int column) const
{
    // Fetch the text before its length: the conversion to UTF-8 can change the byte count.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

bool SqliteStatement::IsNull(int column) const
{
    // Ask before Int or Text, as the type is undefined after a conversion.
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

} // namespace tk::server
