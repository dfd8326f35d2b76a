#pragma once
// One connection to the database, whichever engine holds it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "storage/Statement.h"

namespace tk::server {

enum class Engine { Sqlite, Postgres };

class Database {
public:
    virtual ~Database() = default;

    // A prepared statement for `sql` (a constant text; values are bound),
    // made once per connection and reset when the handle goes.
    class Query {
    public:
        explicit Query(Statement& statement)
            : statement_(statement)
        {
        }
        ~Query() { statement_.Reset(); }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        Statement* operator->() { return &statement_; }
        Statement& operator*() { return statement_; }

    private:
        Statement& statement_;
    };
    Query Prepare(std::string_view sql);

    // Runs constant SQL without values (schema, transaction control).
    virtual void Execute(const char* sql) = 0;
    virtual Engine engine() const = 0;
    // The next number of the statistics' change sequence. Numbers only
    // grow, but with several writers one may become visible (commit) after
    // a larger one.
    virtual int64_t NextChangeNumber() = 0;
    // Holds the player's row until the transaction ends, so that two writes
    // for one player, on any instance, take turns and each reads what the
    // one before it committed.
    virtual void LockPlayer(int64_t playerId) = 0;
    // After rows were copied in with their own ids and change numbers: the
    // numbers handed out next continue past the largest ones present.
    virtual void ContinueNumbering() = 0;
    // False once the connection is lost; a pool drops it then.
    virtual bool Usable() const { return true; }

protected:
    virtual std::unique_ptr<Statement> NewStatement(std::string_view sql) = 0;
    // Engines finalise their statements before they close the connection.
    void DropStatements() { statements_.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

} // namespace tk::server
