// Group commit: writes queued while a group is written go out together in
// the next one, a write that throws is undone alone, and every caller
// returns only once its change is committed.

#include <atomic>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "storage/SqlitePool.h"

namespace tk::server::test {

namespace {

struct Scratch {
    std::filesystem::path dir;
    Scratch()
        : dir(std::filesystem::temp_directory_path() / ("tk-pool-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string File() const { return (dir / "pool.db").string(); }
};

std::set<int64_t> Values(const std::string& path)
{
    SqliteDatabase db(path); // a connection of its own: sees only committed rows
    std::set<int64_t> values;
    auto query = db.Prepare("SELECT value FROM scratch");
    while (query->Step())
        values.insert(query->Int(0));
    return values;
}

} // namespace

TEST(SqlitePool, AWriteThatThrowsIsUndoneAloneAndTheRestOfItsGroupIsCommitted)
{
    Scratch scratch;
    SqlitePool pool(scratch.File());
    pool.Run([](Database& db) { db.Execute("CREATE TABLE scratch (value INTEGER NOT NULL)"); });

    constexpr int WRITERS = 24;
    std::atomic<int> failures { 0 };
    std::atomic<int> grouped { 0 };
    std::atomic<bool> firstStarted { false };
    std::vector<std::thread> writers;
    // The first write holds its group open until every other write has
    // queued, so those all go out in the next group together.
    std::thread first([&] {
        pool.Run([&](Database& db) {
            firstStarted = true;
            while (pool.QueuedWrites() < WRITERS)
                std::this_thread::yield();
            db.Prepare("INSERT INTO scratch (value) VALUES (1000)")->Run();
        });
    });
    while (!firstStarted)
        std::this_thread::yield();
    for (int i = 0; i < WRITERS; ++i)
        writers.emplace_back([&, i] {
            try {
                pool.Run([&](Database& db) {
                    // Rows this write sees that no other connection sees yet
                    // are the uncommitted writes of its own group.
                    auto inside = db.Prepare("SELECT count(*) FROM scratch");
                    inside->Step();
                    if (static_cast<size_t>(inside->Int(0)) > Values(scratch.File()).size())
                        ++grouped;
                    db.Prepare("INSERT INTO scratch (value) VALUES (?)")->Bind(1, i).Run();
                    if (i % 3 == 0)
                        throw std::runtime_error("refused");
                });
                // Answered: the row is committed, seen by another connection.
                EXPECT_TRUE(Values(scratch.File()).count(i)) << i;
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "refused");
                ++failures;
            }
        });
    first.join();
    for (auto& writer : writers)
        writer.join();

    std::set<int64_t> expected { 1000 };
    for (int i = 0; i < WRITERS; ++i)
        if (i % 3 != 0)
            expected.insert(i);
    EXPECT_EQ(Values(scratch.File()), expected);
    EXPECT_EQ(failures, WRITERS / 3);
    EXPECT_GT(grouped, WRITERS / 2) << "writes were committed one by one";
}

TEST(SqlitePool, AFailedWriteIsThrownToItsCallerAndTheNextWriteGoesThrough)
{
    Scratch scratch;
    SqlitePool pool(scratch.File());
    pool.Run([](Database& db) { db.Execute("CREATE TABLE scratch (value INTEGER NOT NULL)"); });
    EXPECT_THROW(pool.Run([](Database& db) { db.Execute("INSERT INTO missing VALUES (1)"); }), DatabaseError);
    // Had the failed group left its transaction open, this BEGIN would fail.
    pool.Run([](Database& db) { db.Prepare("INSERT INTO scratch (value) VALUES (7)")->Run(); });
    EXPECT_EQ(Values(scratch.File()), std::set<int64_t> { 7 });
}

} // namespace tk::server::test
