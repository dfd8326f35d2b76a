#pragma once
// One prepared PostgreSQL statement (libpq, text values). The `?` of our
// SQL become `$1`, `$2`, ... when it is prepared; a value left unbound is
// NULL, as in SQLite.

#include <optional>
#include <vector>

#include "storage/Statement.h"

struct pg_conn;
struct pg_result;

namespace tk::server {

class PostgresStatement : public Statement {
public:
    // Prepares `sql` on `conn` under `name`; throws DatabaseError.
    PostgresStatement(pg_conn* conn, std::string_view sql, const std::string& name);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    Statement& Bind(int index, int64_t value) override;
    Statement& Bind(int index, std::string_view value) override;
    Statement& BindNull(int index) override;
    bool Step() override;
    void Run() override;
    void Reset() override;
    int64_t Int(int column) const override;
    std::string Text(int column) const override;
    bool IsNull(int column) const override;

    // `sql` with each `?` outside quotes numbered as `$N`; `count` gets N.
    static std::string Numbered(std::string_view sql, int& count);

private:
    void Execute();
    void Set(int index, std::optional<std::string> value);

    pg_conn* conn_;
    std::string name_;
    std::vector<std::optional<std::string>> values_;
    pg_result* result_ = nullptr;
    int row_ = -1;
};

} // namespace tk::server
