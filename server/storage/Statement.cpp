/*
 * Wraps one SQLite prepared statement: the constructor compiles the SQL, the Bind calls fill its
 * parameters, Step or Run executes it, and the column getters read the row Step stopped on.
 * Preparing, binding and stepping pass their result codes to Check, which throws a DatabaseError
 * on failure. A statement that has been stepped needs Reset before it is bound again.
 */
#include "storage/Statement.h"

#include <sqlite3.h>

namespace tk::server {

Statement::Statement(sqlite3* db, std::string_view sql)
    : db_(db)
{
    Check(sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr),
        "prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::Check(int rc, const char* what) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY.
    int primary = rc & 0xff;
    throw DatabaseError(std::string("database ") + what + ": " + sqlite3_errmsg(db_),
        primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

Statement& Statement::Bind(int index, int64_t value)
{
    Check(sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value)
{
    Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, size_t size)
{
    Check(sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& Statement::BindNull(int index)
{
    Check(sqlite3_bind_null(stmt_, index), "bind");
    return *this;
}

bool Statement::Step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    Check(rc, "step");
    return false;
}

void Statement::Run()
{
    while (Step()) {
    }
    Reset();
}

void Statement::Reset()
{
    // The return value repeats a failed step's error, which Step has thrown already.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int64_t Statement::Int(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const
{
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its byte count. NULL becomes an empty string, so only IsNull tells the two apart.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

bool Statement::IsNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

} // namespace tk::server
