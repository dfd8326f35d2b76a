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

int64_t Value(Database& db)
{
    auto query = db.Prepare("SELECT value FROM scratch");
    return query->Step() ? query->Int(0) : -1;
}

} // namespace

TEST(PostgresPool, AWriteThatLosesARaceRunsAgainAndGivesUpAfterItsAttempts)
{
    const std::string url = PostgresProcess::Shared().CreateDatabase();
    PostgresPool pool(url);
    pool.Run([](Database& db) { db.Execute("CREATE TABLE scratch (value BIGINT NOT NULL); INSERT INTO scratch VALUES (0)"); });
    PostgresDatabase rival(url);

    // The rival commits a change to the row between this write's read and
    // its own change, `races` times: each of those runs fails to serialize.
    auto add = [&](int races) {
        int runs = 0;
        pool.Run([&](Database& db) {
            const int64_t seen = Value(db);
            if (runs++ < races)
                rival.Execute("UPDATE scratch SET value = value + 100");
            db.Prepare("UPDATE scratch SET value = ?")->Bind(1, seen + 1).Run();
        });
        return runs;
    };
    EXPECT_EQ(add(0), 1);
    EXPECT_EQ(add(2), 3);
    EXPECT_EQ(Value(rival), 202); // each rival change kept, the write applied once on top

    try {
        add(PostgresPool::MAX_ATTEMPTS);
        ADD_FAILURE() << "a write that always loses was answered";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.busy) << e.what();
        EXPECT_NE(std::string(e.what()).find("40001"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Value(rival), 202 + 100 * PostgresPool::MAX_ATTEMPTS);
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
            while (ready < INSTANCES)
                std::this_thread::yield();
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
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", add, ticket))["Balance"], 10);
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["VirtualCurrency"]["GD"], 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseOutage, ::testing::Values(Engine::Postgres), EngineName);

} // namespace tk::server::test
