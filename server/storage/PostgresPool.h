#pragma once
// The PostgreSQL engine of the storage seam, for many server instances on
// one database.
//
// Each write is a transaction of its own on a pooled connection, at READ
// COMMITTED: every statement reads what is committed when it runs. A write
// for a player holds the player's row first (RunForPlayer), so that
// player's writes take turns across instances and each reads its
// predecessor's result; what spans players (names, sign-in ids, keys of
// stored answers) is a unique key, and a write that finds one taken by a
// concurrent transaction fails. Such a write, and one that fails to
// serialize (a database that runs every transaction SERIALIZABLE) or
// deadlocks, is rolled back and run again after a short random pause, at
// most MAX_ATTEMPTS times; then the caller gets a busy DatabaseError.
// Writes of different players never wait for each other. Nothing here needs
// advisory locks or notifications, which PostgreSQL-compatible distributed
// databases lack.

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
