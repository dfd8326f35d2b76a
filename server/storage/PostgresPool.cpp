/*
 * Runs PostgreSQL writes as transactions that can be repeated. The constructor migrates the schema
 * on the first connection before any write can lease one. After that, Commit leases a connection
 * for each attempt, runs the caller's function between BEGIN and COMMIT, and either returns,
 * rethrows, or pauses and starts over.
 */
#include "storage/PostgresPool.h"

#include <chrono>
#include <random>
#include <thread>

#include "storage/Schema.h"

namespace tk::server {

namespace {

// Swallows a failing ROLLBACK so that callers can still rethrow the error that brought them here.
void RollBack(Database& db)
{
    if (!db.Usable())
        return;
    try {
        db.Execute("ROLLBACK");
    } catch (const DatabaseError&) {
        // The connection is dropped when the pool finds it unusable.
    }
}

// A random pause that grows with the attempt, so racing writers spread out.
void Pause(int attempt)
{
    thread_local std::mt19937 random { std::random_device {}() };
    // Attempt 1 waits up to 1000 microseconds, attempt 2 up to 2000; from attempt 7 on the ceiling
    // stays at 64000.
    const int ceilingUs = 500 << std::min(attempt, 7);
    std::uniform_int_distribution<int> pause(0, ceilingUs);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
}

} // namespace

PostgresPool::PostgresPool(std::string url)
    : url_(std::move(url))
{
    auto first = Connect();
    Migrate(*first);
    Release(std::move(first));
}

std::unique_ptr<Database> PostgresPool::Connect()
{
    return std::make_unique<PostgresDatabase>(url_);
}

int PostgresPool::VersionOf(Database& db)
{
    auto query = db.Prepare("SELECT version FROM schema_version WHERE id = 1");
    return query->Step() ? static_cast<int>(query->Int(0)) : 0;
}

void PostgresPool::Migrate(Database& db)
{
    // Two instances creating the table at the same moment: one of them
    // fails and tries again.
    for (int attempt = 1;; ++attempt) {
        try {
            db.Execute("CREATE TABLE IF NOT EXISTS schema_version ("
                       "id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL)");
            // An existing row keeps its version; a new one starts at 0, so every migration runs.
            db.Execute("INSERT INTO schema_version (id, version) VALUES (1, 0) ON CONFLICT (id) DO NOTHING");
            break;
        } catch (const DatabaseError&) {
            if (attempt == 3)
                throw;
        }
    }
    // A look without a lock, enough for the usual start. A newer version is unequal too and goes
    // on to CheckVersion.
    if (VersionOf(db) == Schema::CurrentVersion())
        return;
    db.Execute("BEGIN");
    try {
        auto locked = db.Prepare("SELECT version FROM schema_version WHERE id = 1 FOR UPDATE");
        int version = locked->Step() ? static_cast<int>(locked->Int(0)) : 0;
        // Frees the result only; the row lock lasts until the transaction ends.
        locked->Reset();
        Schema::CheckVersion(version);
        for (; version < Schema::CurrentVersion(); ++version) {
            Schema::Migrate(db, version);
            db.Prepare("UPDATE schema_version SET version = ? WHERE id = 1")->Bind(1, version + 1).Run();
        }
        db.Execute("COMMIT");
    } catch (...) {
        RollBack(db);
        throw;
    }
}

// `write` may run up to MAX_ATTEMPTS times, so its effects outside the database must bear
// repeating.
void PostgresPool::Commit(std::function<void(Database&)> write)
{
    for (int attempt = 1;; ++attempt) {
        {
            // The inner block ends the lease before Pause, so no connection is held while
            // sleeping.
            Lease db(*this);
            bool begun = false;
            try {
                db->Execute("BEGIN ISOLATION LEVEL READ COMMITTED");
                begun = true;
                write(*db);
                db->Execute("COMMIT");
                return;
            } catch (const DatabaseError& e) {
                RollBack(*db);
                // A pooled connection that died unnoticed (the server was
                // restarted) failed before anything was sent: a fresh one.
                const bool stale = !begun && !db->Usable();
                // Once begun, a lost connection alone is no ground to retry: the COMMIT may
                // already have taken effect.
                if (attempt >= MAX_ATTEMPTS || !(e.retry || stale)) {
                    if (e.retry)
                        throw DatabaseError(std::string(e.what()) + " (still after " + std::to_string(attempt)
                                + " attempts)",
                            true);
                    throw;
                }
            } catch (...) {
                RollBack(*db);
                throw;
            }
        }
        Pause(attempt);
    }
}

} // namespace tk::server
