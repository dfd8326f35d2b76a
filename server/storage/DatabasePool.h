#pragma once
// The connections the server's workers share, and the writes.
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
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "storage/Database.h"

namespace tk::server {

class DatabasePool {
public:
    static constexpr size_t MAX_GROUP = 64;

    // Opens (and creates or migrates) the file; throws DatabaseError.
    explicit DatabasePool(std::string path);
    ~DatabasePool();

    class Lease {
    public:
        Lease(DatabasePool& pool);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Database& operator*() { return *db_; }
        Database* operator->() { return db_.get(); }

    private:
        DatabasePool& pool_;
        std::unique_ptr<Database> db_;
    };

    // Runs `write(db)` inside a write transaction and returns what it
    // returns once the change is committed. What `write` throws is thrown
    // here, with its changes undone; a failed commit throws DatabaseError.
    // `write` runs on whichever thread commits the group: it must not wait
    // for another write.
    template <class Write>
    auto Run(Write write) -> std::invoke_result_t<Write&, Database&>
    {
        using Result = std::invoke_result_t<Write&, Database&>;
        if constexpr (std::is_void_v<Result>) {
            Commit([&](Database& db) { write(db); });
        } else {
            std::optional<Result> result;
            Commit([&](Database& db) { result.emplace(write(db)); });
            return std::move(*result);
        }
    }

    // Reads from the database; throws DatabaseError when it does not answer.
    void Ping();

    const std::string& path() const { return path_; }
    // Writes waiting for a group to take them.
    size_t QueuedWrites();

private:
    struct Job {
        std::function<void(Database&)> write;
        std::exception_ptr error;
        bool done = false;
    };
    void Commit(std::function<void(Database&)> write);
    void WriteGroup(const std::vector<Job*>& group);

    std::string path_;
    std::mutex freeMutex_;
    std::vector<std::unique_ptr<Database>> free_;

    std::mutex queueMutex_;
    std::condition_variable groupDone_;
    std::vector<Job*> queue_;
    bool writing_ = false;
};

} // namespace tk::server
