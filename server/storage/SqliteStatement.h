/*
 * Declares the SQLite form of Statement, which owns its compiled statement and borrows the
 * connection. The connection must therefore outlive it.
 */
#pragma once
// One prepared SQLite statement.

#include "storage/Statement.h"

// Declared here so that includers do not need sqlite3.h.
struct sqlite3;
struct sqlite3_stmt;

namespace tk::server {

class SqliteStatement : public Statement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement() override;
    // A copy would finalize the same stmt_ twice.
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    Statement& Bind(int index, int64_t value) override;
    Statement& Bind(int index, std::string_view value) override;
    Statement& BindNull(int index) override;
    bool Step() override;
    void Run() override;
    void Reset() override;
    int64_t Int(int column) const override;
    std::string Text(int column) const override;
    bool IsNull(int column) const override;

    // Throws DatabaseError for an SQLite result code that is a failure.
    static void Check(sqlite3* db, int rc, const char* what);

private:
    sqlite3* db_;
    // Stays null for empty SQL; finalizing null does nothing.
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace tk::server
