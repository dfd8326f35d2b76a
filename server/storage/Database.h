#pragma once
// One SQLite connection: WAL journal, a busy timeout so that a second process
// on the same file waits instead of failing, full sync so that a commit that
// was acknowledged survives a crash, and a cache of prepared statements.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/Statement.h"

struct sqlite3;

namespace tk::server {

class Database {
public:
    static constexpr int BUSY_TIMEOUT_MS = 5000;

    explicit Database(const std::string& path); // throws DatabaseError
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A prepared statement for `sql` (a constant text; values are bound),
    // made once per connection and reset when the handle goes.
    class Query {
    public:
        explicit Query(Statement& statement)
            : statement_(statement)
        {
        }
        ~Query() { statement_.Reset(); }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        Statement* operator->() { return &statement_; }
        Statement& operator*() { return statement_; }

    private:
        Statement& statement_;
    };
    Query Prepare(std::string_view sql);

    // Runs constant SQL without values (pragmas, schema, transaction control).
    void Execute(const char* sql);
    // False once SQLite has ended the transaction itself (some I/O and
    // disk-full errors roll the whole transaction back).
    bool InTransaction() const;

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

} // namespace tk::server
