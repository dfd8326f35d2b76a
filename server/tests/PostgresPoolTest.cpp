// Writes on PostgreSQL that lose a race are run again, a bounded number of
// times; a database that goes away is answered with the error envelope and
// is used again by itself once it is back.

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PostgresProcess.h"
#include "ServerFixture.h"
#include "storage/PostgresDatabase.h"
#include "storage/PostgresPool.h"
#include "storage/Schema.h"

namespace tk::server::test {

namespace {

// Gives -1 when the count yields no row, which no real count can equal.
int64_t Rows(Database& db)
{
    auto query = db.Prepare("SELECT COUNT(*) FROM scratch");
    return query->Step() ? query->Int(0) : -1;
}

} // namespace

TEST(PostgresPool, AWriteThatLosesARaceRunsAgainAndGivesUpAfterItsAttempts)
{
    const std::string url = PostgresProcess::Shared().CreateDatabase();
    PostgresPool pool(url);
    pool.Run([](Database& db) { db.Execute("CREATE TABLE scratch (k BIGINT PRIMARY KEY)"); });
    PostgresDatabase rival(url);

    // Each write takes the next free key; `races` times a rival commits
    // that key between the write's look and its insert.
    auto claim = [&](int races) {
        int runs = 0;
        pool.Run([&](Database& db) {
            auto count = db.Prepare("SELECT COUNT(*) FROM scratch");
            count->Step();
            // Keys are taken as 0, 1, 2 and on without gaps, so the row count is the next free
            // key.
            const int64_t next = count->Int(0);
            // The counter lives outside the lambda, so it also counts attempts that were rolled
            // back. The rival has a connection of its own: its insert is committed at once, and
            // our insert of the same key then breaks the primary key.
            if (runs++ < races)
                rival.Prepare("INSERT INTO scratch (k) VALUES (?)")->Bind(1, next).Run();
            db.Prepare("INSERT INTO scratch (k) VALUES (?)")->Bind(1, next).Run();
        });
        return runs;
    };
    EXPECT_EQ(claim(0), 1);
    // One row exists by now. The first two attempts read 1 and 2 and lose those keys to the rival;
    // the third reads 3 and keeps it.
    EXPECT_EQ(claim(2), 3);
    EXPECT_EQ(Rows(rival), 4); // the rival's two keys and one of each write

    try {
        claim(PostgresPool::MAX_ATTEMPTS);
        ADD_FAILURE() << "a write that always loses was answered";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.busy) << e.what();
        // 23505 is PostgreSQL's SQLSTATE for a unique violation: the error that comes out must be
        // that of the lost race itself.
        EXPECT_NE(std::string(e.what()).find("23505"), std::string::npos) << e.what();
    }
    // Each lost attempt leaves the rival's key and nothing of ours, so the table grows by one row
    // per attempt.
    EXPECT_EQ(Rows(rival), 4 + PostgresPool::MAX_ATTEMPTS);
    PostgresProcess::Shared().DropDatabase(url);
}

TEST(PostgresPool, InstancesStartingAtOnceOnANewDatabaseMigrateItOnce)
{
    const std::string url = PostgresProcess::Shared().CreateDatabase();
    constexpr int INSTANCES = 6;
    std::vector<std::thread> starting;
    std::atomic<int> ready { 0 }, failed { 0 };
    for (int i = 0; i < INSTANCES; ++i)
        starting.emplace_back([&] {
            ++ready;
            // Holds the threads back until all six are running, so that their pools open as close
            // together as possible and really compete for the migration.
            while (ready < INSTANCES)
                std::this_thread::yield();
            // An exception that left the thread function would end the whole test program through
            // std::terminate, so it is recorded here instead.
            try {
                PostgresPool pool(url);
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << e.what();
                ++failed;
            }
        });
    for (auto& thread : starting)
        thread.join();
    EXPECT_EQ(failed, 0);
    PostgresDatabase db(url);
    EXPECT_EQ(PostgresPool::VersionOf(db), Schema::CurrentVersion());
    PostgresProcess::Shared().DropDatabase(url);
}

using DatabaseOutage = ServerFixture;

TEST_P(DatabaseOutage, CallsFailWithTheEnvelopeWhileItIsDownAndWorkWhenItIsBack)
{
    const std::string ticket = NewPlayer(1);
    const Json add = { { "VirtualCurrency", "GD" }, { "Amount", 5 } };
    Data(Post("AddUserVirtualCurrency", add, ticket));
    PostgresProcess& postgres = PostgresProcess::Shared();
    auto pool = DatabasePool::Open(dbPath);
    EXPECT_TRUE(pool->Healthy());

    // This server is shared with other tests. The checks up to Start are EXPECT, which carry on
    // after a failure; a failing ASSERT would return from the test with the server still down.
    postgres.Stop();
    EXPECT_FALSE(pool->Healthy());
    for (const char* call : { "GetUserInventory", "AddUserVirtualCurrency" }) {
        HttpReply down = Post(call, add, ticket);
        EXPECT_EQ(down.status, 503) << call << " " << down.body.dump();
        EXPECT_EQ(Error(down), "ServiceUnavailable") << call;
        EXPECT_EQ(down.retryAfter, "1") << call;
    }
    postgres.Start();
    EXPECT_TRUE(pool->Healthy());
    // 5 from before the outage and 5 from this call. Had the call answered with 503 been applied
    // after all, the balance would be 15.
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", add, ticket))["Balance"], 10);
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["VirtualCurrency"]["GD"], 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseOutage, ::testing::Values(Engine::Postgres), EngineName);

} // namespace tk::server::test
