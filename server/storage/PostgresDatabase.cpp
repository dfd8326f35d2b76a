#include "storage/PostgresDatabase.h"

#include <libpq-fe.h>

#include "storage/PostgresStatement.h"

namespace tk::server {

namespace {

// Whether a failure with this SQLSTATE may go away when the transaction is
// run again: a serialization failure, a deadlock, or a unique key that a
// concurrent transaction took first (the rules check before they insert,
// so a second run finds the row and answers as for any taken key).
bool IsRace(const std::string& state)
{
    return state == "40001" || state == "40P01" || state == "23505";
}

// The server cannot take the call now: the connection is gone, the server
// is shutting down or starting, or it has no connection slot left.
bool IsUnavailable(const std::string& state)
{
    return state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0 || state.rfind("53", 0) == 0;
}

} // namespace

PostgresDatabase::PostgresDatabase(const std::string& url)
{
    const std::string timeout = std::to_string(CONNECT_TIMEOUT_SECONDS);
    // The URL comes last, so what it says wins over these defaults.
    const char* keys[] = { "connect_timeout", "application_name", "dbname", nullptr };
    const char* values[] = { timeout.c_str(), "tumblekin-server", url.c_str(), nullptr };
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        // The URL may hold a password: it is never repeated in a message.
        throw DatabaseError("cannot connect to the PostgreSQL database: " + message, true);
    }
    try {
        // Notices (e.g. a ROLLBACK with no transaction) are not failures.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        Execute("SET client_encoding = 'UTF8'");
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

PostgresDatabase::~PostgresDatabase()
{
    DropStatements();
    PQfinish(conn_);
}

void PostgresDatabase::Check(pg_conn* conn, pg_result* result, const char* what, bool clear)
{
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        if (clear)
            PQclear(result);
        return;
    }
    const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string state = code ? code : "";
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    PQclear(result);
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    const bool lost = PQstatus(conn) != CONNECTION_OK;
    throw DatabaseError(std::string("database ") + what + ": " + message + (state.empty() ? "" : " [" + state + "]"),
        lost || IsUnavailable(state) || IsRace(state), !lost && IsRace(state));
}

bool PostgresDatabase::Usable() const
{
    return PQstatus(conn_) == CONNECTION_OK;
}

void PostgresDatabase::Execute(const char* sql)
{
    Check(conn_, PQexec(conn_, sql), "execute");
}

std::unique_ptr<Statement> PostgresDatabase::NewStatement(std::string_view sql)
{
    return std::make_unique<PostgresStatement>(conn_, sql, "tk" + std::to_string(++statements_));
}

int64_t PostgresDatabase::NextChangeNumber()
{
    auto next = Prepare("SELECT nextval('statistic_seq')");
    if (!next->Step())
        throw DatabaseError("database: the statistics' change sequence gave no number", false);
    return next->Int(0);
}

void PostgresDatabase::LockPlayer(int64_t playerId)
{
    Prepare("SELECT id FROM players WHERE id = ? FOR UPDATE")->Bind(1, playerId).Run();
}

void PostgresDatabase::ContinueNumbering()
{
    Execute("SELECT setval('statistic_seq', COALESCE((SELECT MAX(seq) FROM statistics), 0) + 1, false);"
            "SELECT setval(pg_get_serial_sequence('players', 'id'), COALESCE((SELECT MAX(id) FROM players), 0) + 1, false);"
            "SELECT setval(pg_get_serial_sequence('items', 'id'), COALESCE((SELECT MAX(id) FROM items), 0) + 1, false);"
            "SELECT setval(pg_get_serial_sequence('bans', 'id'), COALESCE((SELECT MAX(id) FROM bans), 0) + 1, false);"
            "SELECT setval(pg_get_serial_sequence('audit', 'id'), COALESCE((SELECT MAX(id) FROM audit), 0) + 1, false)");
}

} // namespace tk::server
