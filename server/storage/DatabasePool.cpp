#include "storage/DatabasePool.h"

#include "storage/PostgresPool.h"
#include "storage/SqlitePool.h"

namespace tk::server {

bool DatabasePool::IsPostgresUrl(const std::string& location)
{
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<DatabasePool> DatabasePool::Open(const std::string& location)
{
    if (IsPostgresUrl(location))
        return std::make_unique<PostgresPool>(location);
    return std::make_unique<SqlitePool>(location);
}

std::unique_ptr<Database> DatabasePool::Acquire()
{
    {
        std::lock_guard lock(freeMutex_);
        if (!free_.empty()) {
            auto db = std::move(free_.back());
            free_.pop_back();
            return db;
        }
    }
    return Connect();
}

void DatabasePool::Release(std::unique_ptr<Database> db)
{
    std::lock_guard lock(freeMutex_);
    if (db->Usable()) {
        free_.push_back(std::move(db));
        return;
    }
    // One lost connection: the others went with the same server, most likely.
    free_.clear();
}

bool DatabasePool::Healthy()
{
    // A pooled connection may have died with a server restart unnoticed:
    // the second try is on a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Lease db(*this);
            auto query = db->Prepare("SELECT 1");
            if (query->Step() && query->Int(0) == 1)
                return true;
        } catch (const DatabaseError&) {
        }
    }
    return false;
}

} // namespace tk::server
