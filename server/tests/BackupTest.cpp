// --backup while writes go on: every copy opens, passes SQLite's integrity
// check and holds the database as it was at one moment of the writes.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "ServerProcess.h"
#include "storage/SqliteBackup.h"
#include "storage/SqlitePool.h"

namespace tk::server::test {

namespace {

std::string One(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, sql, [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0; }, &value, nullptr);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

using Backup = ServerFixture;

TEST_P(Backup, ACopyMadeWhileWritesGoOnIsWholeAndFromOneMoment)
{
    std::string id;
    NewPlayer(1, &id);
    // A writer of its own on the file, as a second server would be.
    SqlitePool writes(dbPath);
    std::atomic<int> committed { 0 };
    std::atomic<bool> stop { false };
    std::thread writer([&] {
        for (int i = 0; i < 200000 && !stop; ++i) {
            writes.Run([&](Database& db) {
                db.Prepare("UPDATE balances SET amount = amount + 1 WHERE currency = 'GD'")->Run();
                db.Prepare("INSERT INTO currency_added (player_id, day, amount) VALUES (1, ?, 1)")->Bind(1, i).Run();
            });
            ++committed;
        }
    });
    while (committed < 50)
        std::this_thread::yield();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string copy = (dir.path / ("copy-" + std::to_string(i) + ".db")).string();
        const int before = committed;
        SqliteBackup::Write(dbPath, copy);
        const int after = committed;
        EXPECT_EQ(One(copy, "PRAGMA integrity_check"), "ok");
        // One moment: the balance and the rows written with it agree.
        const int balance = std::stoi(One(copy, "SELECT amount FROM balances WHERE currency = 'GD'"));
        EXPECT_EQ(std::to_string(balance), One(copy, "SELECT COUNT(*) FROM currency_added"));
        EXPECT_GE(balance, before);
        EXPECT_LE(balance, after + 1);
    }
    stop = true;
    writer.join();

    // The command: a new file, never one that exists.
    const std::string made = (dir.path / "made.db").string();
    std::string errors;
    EXPECT_EQ(ServerProcess::Run({ "--db", dbPath, "--backup", made }, &errors), 0) << errors;
    EXPECT_EQ(One(made, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(ServerProcess::Run({ "--db", dbPath, "--backup", made }, &errors), 2);
    EXPECT_NE(errors.find("exists already"), std::string::npos) << errors;
    EXPECT_EQ(ServerProcess::Run({ "--db", dbPath, "--backup", dbPath }, &errors), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Backup, ::testing::Values(Engine::Sqlite), EngineName);

} // namespace tk::server::test
