#pragma once
// One SQLite connection: WAL journal, a busy timeout so that a second process
// on the same file waits instead of failing, full sync so that a commit that
// was acknowledged survives a crash, and a cache of prepared statements.

#include <string>

#include "storage/Database.h"

struct sqlite3;

namespace tk::server {

class SqliteDatabase : public Database {
public:
    static constexpr int BUSY_TIMEOUT_MS = 5000;

    explicit SqliteDatabase(const std::string& path); // throws DatabaseError
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Execute(const char* sql) override;
    Engine engine() const override { return Engine::Sqlite; }
    int64_t NextChangeNumber() override;
    void ContinueNumbering() override;
    // Nothing to do: the pool's one writer runs the writes one at a time.
    void LockPlayer(int64_t) override { }

    // False once SQLite has ended the transaction itself (some I/O and
    // disk-full errors roll the whole transaction back).
    bool InTransaction() const;
    sqlite3* handle() { return db_; }

protected:
    std::unique_ptr<Statement> NewStatement(std::string_view sql) override;

private:
    sqlite3* db_ = nullptr;
};

} // namespace tk::server
