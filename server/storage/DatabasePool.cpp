#include "storage/DatabasePool.h"

#include <algorithm>

#include "storage/Schema.h"

namespace tk::server {

DatabasePool::DatabasePool(std::string path)
    : path_(std::move(path))
{
    auto first = std::make_unique<Database>(path_);
    Schema::Migrate(*first);
    free_.push_back(std::move(first));
}

DatabasePool::~DatabasePool() = default;

DatabasePool::Lease::Lease(DatabasePool& pool)
    : pool_(pool)
{
    {
        std::lock_guard lock(pool.freeMutex_);
        if (!pool.free_.empty()) {
            db_ = std::move(pool.free_.back());
            pool.free_.pop_back();
        }
    }
    if (!db_)
        db_ = std::make_unique<Database>(pool.path_);
}

DatabasePool::Lease::~Lease()
{
    std::lock_guard lock(pool_.freeMutex_);
    pool_.free_.push_back(std::move(db_));
}

void DatabasePool::Ping()
{
    Lease db(*this);
    // The schema's first page is read from the file, so a file gone bad
    // shows here.
    db->Prepare("SELECT count(*) FROM sqlite_schema")->Step();
}

size_t DatabasePool::QueuedWrites()
{
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void DatabasePool::Commit(std::function<void(Database&)> write)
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

void DatabasePool::WriteGroup(const std::vector<Job*>& group)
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
    Database& connection = **db;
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
