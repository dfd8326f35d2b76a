#pragma once
// The storage seam: the connections the server's workers share, and the
// writes. The calls' rules use only this and Database; each engine brings
// its own connections and its own way of committing.
//
//   SQLite (a file path; the default, and what the game embeds): writes are
//   committed in groups on one writer (see SqlitePool).
//   PostgreSQL (a postgresql:// URL): each write is a transaction of its
//   own, run again when it loses a race with another instance's (see
//   PostgresPool).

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
    // Opens the database at `location`, a postgresql:// (or postgres://)
    // URL or else an SQLite file (made when missing), and brings its schema
    // up to date. Throws DatabaseError.
    static std::unique_ptr<DatabasePool> Open(const std::string& location);
    static bool IsPostgresUrl(const std::string& location);

    virtual ~DatabasePool() = default;

    class Lease {
    public:
        explicit Lease(DatabasePool& pool)
            : pool_(pool)
            , db_(pool.Acquire())
        {
        }
        ~Lease() { pool_.Release(std::move(db_)); }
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
    // `write` must not wait for another write, and may be run more than
    // once (a transaction that lost a race is run again from its start), so
    // it acts on nothing but the database.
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

    // Run for a write of one signed-in player: the player's row is held
    // first (Database::LockPlayer), so the rules of one player's writes
    // (funds, caps, keys) see every earlier write of that player, whichever
    // instance made it. Every write for a caller goes through here.
    template <class Write>
    auto RunForPlayer(int64_t playerId, Write write) -> std::invoke_result_t<Write&, Database&>
    {
        return Run([&](Database& db) {
            db.LockPlayer(playerId);
            return write(db);
        });
    }

    // True while the database answers a query.
    bool Healthy();
    virtual Engine engine() const = 0;

protected:
    virtual void Commit(std::function<void(Database&)> write) = 0;
    // A new connection; throws DatabaseError.
    virtual std::unique_ptr<Database> Connect() = 0;

    std::unique_ptr<Database> Acquire();
    void Release(std::unique_ptr<Database> db);

private:
    std::mutex freeMutex_;
    std::vector<std::unique_ptr<Database>> free_;
};

} // namespace tk::server
