#include "storage/SqlitePool.h"

#include <algorithm>

#include "storage/Schema.h"

namespace tk::server {

SqlitePool::SqlitePool(std::string path)
    : path_(std::move(path))
{
    auto first = std::make_unique<SqliteDatabase>(path_);
    Migrate(*first);
    Release(std::move(first));
}

std::unique_ptr<Database> SqlitePool::Connect()
{
    return std::make_unique<SqliteDatabase>(path_);
}

int SqlitePool::VersionOf(Database& db)
{
    auto query = db.Prepare("PRAGMA user_version");
    return query->Step() ? static_cast<int>(query->Int(0)) : 0;
}

void SqlitePool::Migrate(SqliteDatabase& db)
{
    if (VersionOf(db) == Schema::CurrentVersion())
        return;
    // IMMEDIATE: two processes opening a fresh file must not both migrate.
    db.Execute("BEGIN IMMEDIATE");
    try {
        int version = VersionOf(db);
        Schema::CheckVersion(version);
        for (; version < Schema::CurrentVersion(); ++version) {
            Schema::Migrate(db, version);
            // PRAGMA takes no bound values; the number is our own.
            db.Execute(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
        }
        db.Execute("COMMIT");
    } catch (...) {
        db.Execute("ROLLBACK");
        throw;
    }
}

size_t SqlitePool::QueuedWrites()
{
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void SqlitePool::Commit(std::function<void(Database&)> write)
{
    Job job;
    job.write = std::move(write);
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&job);
    while (!job.done) {
        if (writing_) {
            groupDone_.wait(lock);
            continue;
        }
        // Nobody is writing: this caller writes the oldest queued jobs.
        writing_ = true;
        size_t take = std::min(queue_.size(), MAX_GROUP);
        std::vector<Job*> group(queue_.begin(), queue_.begin() + static_cast<long>(take));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(take));
        lock.unlock();
        WriteGroup(group);
        lock.lock();
        for (Job* done : group)
            done->done = true;
        writing_ = false;
        groupDone_.notify_all();
    }
    if (job.error)
        std::rethrow_exception(job.error);
}

void SqlitePool::WriteGroup(const std::vector<Job*>& group)
{
    // Every job of the group that has no error of its own gets `error`.
    auto failAll = [&](std::exception_ptr error) {
        for (Job* job : group)
            if (!job->error)
                job->error = error;
    };
    std::optional<Lease> db;
    try {
        db.emplace(*this);
    } catch (...) {
        failAll(std::current_exception());
        return;
    }
    // Every connection of this pool is an SQLite one.
    auto& connection = static_cast<SqliteDatabase&>(**db);
    try {
        connection.Execute("BEGIN IMMEDIATE");
        for (Job* job : group) {
            connection.Execute("SAVEPOINT job");
            try {
                job->write(connection);
                connection.Execute("RELEASE job");
            } catch (...) {
                job->error = std::current_exception();
                if (!connection.InTransaction())
                    // SQLite rolled the whole group back: nothing of it is
                    // kept, and every job is answered with this error.
                    throw;
                connection.Execute("ROLLBACK TO job");
                connection.Execute("RELEASE job");
            }
        }
        connection.Execute("COMMIT");
    } catch (...) {
        failAll(std::current_exception());
    }
    // The connection goes back to the pool with no transaction open.
    if (connection.InTransaction()) {
        try {
            connection.Execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // SQLite has already ended it.
        }
    }
}

} // namespace tk::server
