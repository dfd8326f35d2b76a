#pragma once
// The connections the server's workers share, and the write transaction.
//
// Readers each take a connection of their own (WAL lets them read while one
// writer writes). Writers of this process go one at a time through a mutex,
// so SQLite's lock is only ever waited for when another process (a second
// game on the same data directory) is writing.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/Database.h"

namespace tk::server {

class DatabasePool {
public:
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

    const std::string& path() const { return path_; }

private:
    friend class WriteTransaction;
    std::string path_;
    std::mutex freeMutex_;
    std::vector<std::unique_ptr<Database>> free_;
    std::mutex writeMutex_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless Commit() is reached.
class WriteTransaction {
public:
    explicit WriteTransaction(DatabasePool& pool);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    Database& db() { return *lease_; }
    void Commit();

private:
    std::lock_guard<std::mutex> writer_;
    DatabasePool::Lease lease_;
    bool open_ = false;
};

} // namespace tk::server
