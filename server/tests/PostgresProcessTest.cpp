// The throwaway PostgreSQL of the tests: reachable on its socket and on
// loopback TCP, each database made empty, and back after a stop and start.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "PostgresProcess.h"

namespace tk::server::test {

namespace {

// Runs one query on a connection of its own and returns the first column of its single row.
// Failures come back as text, either "no connection: " with the reason or the server's message, so
// a failed comparison shows what went wrong.
std::string One(const std::string& conninfo, const char* sql)
{
    PGconn* db = PQconnectdb(conninfo.c_str());
    std::string value = PQstatus(db) == CONNECTION_OK ? "" : std::string("no connection: ") + PQerrorMessage(db);
    if (value.empty()) {
        PGresult* result = PQexec(db, sql);
        value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 ? PQgetvalue(result, 0, 0)
                                                                                 : PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(db);
    return value;
}

} // namespace

TEST(PostgresProcess, ServesOnItsSocketAndLoopbackAndComesBackAfterAStop)
{
    PostgresProcess& server = PostgresProcess::Shared();
    const std::string url = server.CreateDatabase();
    // The second database is made only to show that each call gives another URL.
    EXPECT_NE(url, server.CreateDatabase());
    EXPECT_EQ(One(url, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0");
    EXPECT_EQ(One("host=" + server.dir() + " port=" + std::to_string(server.port()) + " user=postgres dbname=postgres",
                  "SELECT 7"),
        "7");
    struct stat info {};
    ASSERT_EQ(stat(server.dir().c_str(), &info), 0);
    // Without root the server runs as the user running the tests, so the owner says something only
    // in this case.
    if (geteuid() == 0) {
        EXPECT_NE(info.st_uid, 0u) << "the server's files belong to root";
    }

    server.Stop();
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_NE(One(url, "SELECT 1").rfind("no connection", 0), std::string::npos);
    server.Start();
    // The URL from before the stop works again because port and data were kept.
    EXPECT_EQ(One(url, "SELECT 1"), "1");
}

} // namespace tk::server::test
