#include "storage/Schema.h"

#include <array>
#include <string>

namespace tk::server {

namespace {

// Migration N takes a file from version N to N + 1. Append only.
constexpr std::array MIGRATIONS = {
    R"sql(
    CREATE TABLE players (
        id INTEGER PRIMARY KEY,
        playfab_id TEXT NOT NULL UNIQUE,
        custom_id TEXT UNIQUE,
        is_tester INTEGER NOT NULL DEFAULT 0,
        display_name TEXT,
        display_name_key TEXT UNIQUE,
        created_ms INTEGER NOT NULL,
        last_login_ms INTEGER
    );
    CREATE TABLE sessions (
        ticket_hash BLOB PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES players(id),
        expires_ms INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX sessions_by_expiry ON sessions(expires_ms);
    CREATE TABLE balances (
        player_id INTEGER NOT NULL REFERENCES players(id),
        currency TEXT NOT NULL,
        amount INTEGER NOT NULL,
        PRIMARY KEY (player_id, currency)
    ) WITHOUT ROWID;
    CREATE TABLE currency_added (
        player_id INTEGER NOT NULL REFERENCES players(id),
        day INTEGER NOT NULL,
        amount INTEGER NOT NULL,
        PRIMARY KEY (player_id, day)
    ) WITHOUT ROWID;
    CREATE TABLE items (
        id INTEGER PRIMARY KEY,
        instance_id TEXT NOT NULL UNIQUE,
        player_id INTEGER NOT NULL REFERENCES players(id),
        item_id TEXT NOT NULL,
        item_class TEXT,
        purchase_ms INTEGER NOT NULL,
        unit_currency TEXT NOT NULL,
        unit_price INTEGER NOT NULL
    );
    CREATE INDEX items_by_player ON items(player_id, id);
    CREATE TABLE statistics (
        player_id INTEGER NOT NULL REFERENCES players(id),
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        seq INTEGER NOT NULL,
        PRIMARY KEY (player_id, name)
    ) WITHOUT ROWID;
    CREATE UNIQUE INDEX statistics_by_change ON statistics(name, seq);
    CREATE TABLE counters (
        name TEXT PRIMARY KEY,
        value INTEGER NOT NULL
    ) WITHOUT ROWID;
    INSERT INTO counters VALUES ('statistic_seq', 0);
    CREATE TABLE replies (
        player_id INTEGER NOT NULL REFERENCES players(id),
        request_id TEXT NOT NULL,
        call TEXT NOT NULL,
        body_hash TEXT NOT NULL,
        reply TEXT NOT NULL,
        created_ms INTEGER NOT NULL,
        PRIMARY KEY (player_id, request_id)
    ) WITHOUT ROWID;
    CREATE INDEX replies_by_age ON replies(created_ms);
    )sql",
};

} // namespace

// The number of scripts is the version: with one script it is 1, and appending another makes it 2.
// Editing an old script would not reach databases already past it.
int Schema::CurrentVersion()
{
    return static_cast<int>(MIGRATIONS.size());
}

// SQLite reports 0 for a file that never set user_version, which is the index of the first script.
int Schema::VersionOf(Database& db)
{
    auto query = db.Prepare("PRAGMA user_version");
    return query->Step() ? static_cast<int>(query->Int(0)) : 0;
}

void Schema::Migrate(Database& db)
{
    if (VersionOf(db) == CurrentVersion())
        return;
    // IMMEDIATE: two processes opening a fresh file must not both migrate.
    db.Execute("BEGIN IMMEDIATE");
    // BEGIN stands outside the try: if it fails there is no transaction to roll back.
    try {
        // Read again under the lock. A process that saw 0 and then waited for another's migration
        // now reads 1, and the loop does nothing.
        int version = VersionOf(db);
        // Marked as not worth retrying, since waiting does not change the version.
        if (version > CurrentVersion())
            throw DatabaseError("the database has schema version " + std::to_string(version)
                    + ", newer than this server's " + std::to_string(CurrentVersion()),
                false);
        for (; version < CurrentVersion(); ++version) {
            // One script holds many statements, which Execute has to run in a single call.
            db.Execute(MIGRATIONS[static_cast<size_t>(version)]);
            // PRAGMA takes no bound values; the number is our own.
            db.Execute(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
        }
        db.Execute("COMMIT");
    } catch (...) {
        // Table creation and user_version are both transactional in SQLite, so a failure halfway
        // leaves the old layout with its old version.
        db.Execute("ROLLBACK");
        throw;
    }
}

} // namespace tk::server
