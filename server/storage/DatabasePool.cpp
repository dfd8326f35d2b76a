#include "storage/DatabasePool.h"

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

WriteTransaction::WriteTransaction(DatabasePool& pool)
    : writer_(pool.writeMutex_)
    , lease_(pool)
{
    lease_->Execute("BEGIN IMMEDIATE");
    open_ = true;
}

WriteTransaction::~WriteTransaction()
{
    if (open_) {
        try {
            lease_->Execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // SQLite has already rolled back after the error that got us here.
        }
    }
}

void WriteTransaction::Commit()
{
    lease_->Execute("COMMIT");
    open_ = false;
}

} // namespace tk::server
