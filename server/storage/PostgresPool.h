#pragma once
// The PostgreSQL engine of the storage seam, for many server instances on
// one database.
//
// Each write is a SERIALIZABLE transaction of its own on a pooled
// connection, so every rule the calls check inside a write (funds, caps,
// keys, names) holds against every other instance as if the writes ran one
// after another. A write that loses a race (a serialization failure, a
// deadlock, a key taken at the same moment) is rolled back and run again
// after a short random pause, at most MAX_ATTEMPTS times; then the caller
// gets a busy DatabaseError. Nothing here needs advisory locks or
// notifications, which PostgreSQL-compatible distributed databases lack.

#include "storage/DatabasePool.h"
#include "storage/PostgresDatabase.h"

namespace tk::server {

class PostgresPool : public DatabasePool {
public:
    static constexpr int MAX_ATTEMPTS = 16;

    // Connects and creates or migrates the schema; throws DatabaseError.
    explicit PostgresPool(std::string url);

    Engine engine() const override { return Engine::Postgres; }

    // Brings the database's schema up to date; two instances starting at
    // once migrate it once (the version row is locked while it is done).
    static void Migrate(Database& db);
    static int VersionOf(Database& db);

protected:
    void Commit(std::function<void(Database&)> write) override;
    std::unique_ptr<Database> Connect() override;

private:
    std::string url_;
};

} // namespace tk::server
