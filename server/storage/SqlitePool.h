#pragma once
// The SQLite engine of the storage seam.
//
// Readers each take a connection of their own (WAL lets them read while one
// writer writes). Writes are committed in groups: a caller queues its write
// and waits; whichever waiting caller finds no group being written takes
// every write queued so far (up to MAX_GROUP) and runs them in one
// transaction, each inside its own savepoint, then commits once. A write
// that throws is undone alone; the others of its group keep their changes.
// Every caller returns only after its group's COMMIT (a full sync), so an
// answered write is on disk, and a thousand writes a second cost a few
// syncs instead of a thousand. SQLite's own lock is only ever waited for
// when another process (a second game on the same data directory) writes.

#include <condition_variable>
#include <exception>

#include "storage/DatabasePool.h"
#include "storage/SqliteDatabase.h"

namespace tk::server {

class SqlitePool : public DatabasePool {
public:
    static constexpr size_t MAX_GROUP = 64;

    // Opens (and creates or migrates) the file; throws DatabaseError.
    explicit SqlitePool(std::string path);

    Engine engine() const override { return Engine::Sqlite; }
    const std::string& path() const { return path_; }
    // Writes waiting for a group to take them.
    size_t QueuedWrites();

    // Brings the file's schema up to date (PRAGMA user_version).
    static void Migrate(SqliteDatabase& db);
    static int VersionOf(Database& db);

protected:
    void Commit(std::function<void(Database&)> write) override;
    std::unique_ptr<Database> Connect() override;

private:
    struct Job {
        std::function<void(Database&)> write;
        std::exception_ptr error;
        bool done = false;
    };
    void WriteGroup(const std::vector<Job*>& group);

    std::string path_;
    std::mutex queueMutex_;
    std::condition_variable groupDone_;
    std::vector<Job*> queue_;
    bool writing_ = false;
};

} // namespace tk::server
