#pragma once
// One PostgreSQL connection (libpq) and its prepared statements.

#include <string>

#include "storage/Database.h"

struct pg_conn;
struct pg_result;

namespace tk::server {

class PostgresDatabase : public Database {
public:
    static constexpr int CONNECT_TIMEOUT_SECONDS = 5;

    // Connects to a postgresql:// URL; throws DatabaseError (busy) when the
    // server cannot be reached.
    explicit PostgresDatabase(const std::string& url);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    void Execute(const char* sql) override;
    Engine engine() const override { return Engine::Postgres; }
    int64_t NextChangeNumber() override;
    void ContinueNumbering() override;
    void LockPlayer(int64_t playerId) override;
    bool Usable() const override;

    // Throws the DatabaseError a failed `result` reports (clearing it);
    // clears a good one too when `clear`.
    static void Check(pg_conn* conn, pg_result* result, const char* what, bool clear = true);

protected:
    std::unique_ptr<Statement> NewStatement(std::string_view sql) override;

private:
    pg_conn* conn_ = nullptr;
    int statements_ = 0;
};

} // namespace tk::server
