/*
 * Copies the listed tables row by row into an empty database and compares the two afterwards. One
 * table list drives the SELECT, the INSERT and the row counts, so they agree on tables and
 * columns. Run keeps a single read transaction open on the source through the copying and the
 * later reads for the check, while the target is written in one transaction of its pool. The
 * checks come after that commit, on a separate lease of the target.
 */
#include "storage/DatabaseCopy.h"

#include <map>
#include <tuple>

namespace tk::server {

namespace {

// Decides which getter and which Bind overload carry a column's value across.
enum class Kind { Int, Text };

struct Column {
    const char* name;
    Kind kind;
};

struct Table {
    const char* name;
    std::vector<Column> columns;
};

// Every table that holds the title's data, parents before the rows that
// refer to them. The change counter is not copied: the target's numbering
// is set from the rows (Database::ContinueNumbering).
const std::vector<Table>& Tables()
{
    // A table or column missing from this list is neither copied nor noticed by the checks, so a
    // schema change has to be repeated here.
    static const std::vector<Table> tables = {
        { "players",
            { { "id", Kind::Int }, { "playfab_id", Kind::Text }, { "custom_id", Kind::Text }, { "is_tester", Kind::Int },
                { "display_name", Kind::Text }, { "display_name_key", Kind::Text }, { "created_ms", Kind::Int },
                { "last_login_ms", Kind::Int } } },
        { "sessions", { { "ticket_hash", Kind::Text }, { "player_id", Kind::Int }, { "expires_ms", Kind::Int } } },
        { "balances", { { "player_id", Kind::Int }, { "currency", Kind::Text }, { "amount", Kind::Int } } },
        { "currency_added", { { "player_id", Kind::Int }, { "day", Kind::Int }, { "amount", Kind::Int } } },
        { "items",
            { { "id", Kind::Int }, { "instance_id", Kind::Text }, { "player_id", Kind::Int }, { "item_id", Kind::Text },
                { "item_class", Kind::Text }, { "purchase_ms", Kind::Int }, { "unit_currency", Kind::Text },
                { "unit_price", Kind::Int } } },
        { "statistics", { { "player_id", Kind::Int }, { "name", Kind::Text }, { "value", Kind::Int }, { "seq", Kind::Int } } },
        { "replies",
            { { "player_id", Kind::Int }, { "request_id", Kind::Text }, { "call", Kind::Text }, { "body_hash", Kind::Text },
                { "reply", Kind::Text }, { "refused", Kind::Int }, { "created_ms", Kind::Int } } },
        { "secret_keys", { { "name", Kind::Text }, { "key_hash", Kind::Text }, { "created_ms", Kind::Int } } },
        { "bans",
            { { "id", Kind::Int }, { "ban_id", Kind::Text }, { "player_id", Kind::Int }, { "reason", Kind::Text },
                { "created_ms", Kind::Int }, { "expires_ms", Kind::Int }, { "active", Kind::Int } } },
        { "audit",
            { { "id", Kind::Int }, { "at_ms", Kind::Int }, { "actor", Kind::Text }, { "call", Kind::Text },
                { "playfab_id", Kind::Text }, { "change", Kind::Text } } },
        { "console_sessions",
            { { "token_hash", Kind::Text }, { "key_hash", Kind::Text }, { "created_ms", Kind::Int },
                { "used_ms", Kind::Int } } },
    };
    return tables;
}

// The statements are made from the constant table list above, never from
// outside input.
std::string SelectAll(const Table& table)
{
    // Columns are named in list order, so result column i is columns[i] whatever order the table
    // itself has.
    std::string sql = "SELECT ";
    for (size_t i = 0; i < table.columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(table.columns[i].name);
    return sql + " FROM " + table.name;
}

std::string InsertOne(const Table& table)
{
    // For sessions this gives INSERT INTO sessions (ticket_hash, player_id, expires_ms) VALUES (?,
    // ?, ?).
    std::string names, marks;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        names += (i ? ", " : "") + std::string(table.columns[i].name);
        marks += i ? ", ?" : "?";
    }
    return "INSERT INTO " + std::string(table.name) + " (" + names + ") VALUES (" + marks + ")";
}

using Balances = std::map<std::tuple<int64_t, std::string>, int64_t>;

// Keyed by player and currency, so the two databases can be compared whatever order their rows
// come in.
Balances AllBalances(Database& db)
{
    Balances balances;
    auto query = db.Prepare("SELECT player_id, currency, amount FROM balances");
    while (query->Step())
        balances[{ query->Int(0), query->Text(1) }] = query->Int(2);
    return balances;
}

// The source is read in one transaction, so the copy is of one moment.
const char* BeginSnapshot(Engine engine)
{
    // At PostgreSQL's default level each statement would see its own moment, and tables read later
    // could refer to players that were not copied. In SQLite a plain BEGIN holds one view from the
    // first read on.
    return engine == Engine::Postgres ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN";
}

} // namespace

std::vector<std::pair<std::string, int64_t>> DatabaseCopy::RowCounts(Database& db)
{
    // Kept in the order of Tables(), which lets Run compare two results as whole vectors.
    std::vector<std::pair<std::string, int64_t>> counts;
    for (const Table& table : Tables()) {
        auto count = db.Prepare("SELECT COUNT(*) FROM " + std::string(table.name));
        counts.emplace_back(table.name, count->Step() ? count->Int(0) : 0);
    }
    return counts;
}

DatabaseCopy::Report DatabaseCopy::Run(DatabasePool& from, DatabasePool& to)
{
    DatabasePool::Lease source(from);
    source->Execute(BeginSnapshot(from.engine()));
    Report report;
    try {
        to.Run([&](Database& target) {
            // Comes before the first insert and inside the same transaction, so a refusal leaves
            // the target as it was.
            for (const auto& [table, rows] : RowCounts(target))
                if (rows > 0)
                    throw CopyError("the target database is not empty (" + table + " has " + std::to_string(rows)
                        + " rows); copy only into a new database");
            // The pool may run this function again after a lost race; without clearing, the report
            // would list tables twice. The source is still in its snapshot, so a second run reads
            // the same rows.
            report.rows.clear();
            for (const Table& table : Tables()) {
                auto read = source->Prepare(SelectAll(table));
                auto write = target.Prepare(InsertOne(table));
                int64_t copied = 0;
                while (read->Step()) {
                    for (size_t i = 0; i < table.columns.size(); ++i) {
                        // Results count columns from 0 and parameters from 1, hence the + 1 below.
                        const int column = static_cast<int>(i);
                        // Asked before the kind, so that a null arrives as a null and not as a
                        // number or text.
                        if (read->IsNull(column))
                            write->BindNull(column + 1);
                        else if (table.columns[i].kind == Kind::Int)
                            write->Bind(column + 1, read->Int(column));
                        else
                            write->Bind(column + 1, read->Text(column));
                    }
                    // Every column was bound again for this row, so no value of the previous row
                    // can slip in.
                    write->Run();
                    ++copied;
                }
                report.rows.emplace_back(table.name, copied);
            }
            // Has to follow the last insert, as it looks for the largest numbers present: when the
            // highest copied player id is 42, PostgreSQL hands out 43 next.
            target.ContinueNumbering();
        });
    } catch (...) {
        // Ends the read transaction before the lease returns the connection to the pool, where the
        // next user would otherwise find it open.
        source->Execute("ROLLBACK");
        throw;
    }

    // Checked against the committed target, from the same moment of the source.
    DatabasePool::Lease copy(to);
    // Read before the ROLLBACK below, while the source still shows the moment that was copied.
    const auto sourceRows = RowCounts(*source);
    const Balances sourceBalances = AllBalances(*source);
    // Done before the comparisons, so a mismatch thrown below does not leave the transaction open.
    source->Execute("ROLLBACK");
    // The target is already committed here, so a CopyError from this point on leaves the copied
    // rows in place.
    if (RowCounts(*copy) != sourceRows)
        throw CopyError("the copy's row counts differ from the source's");
    const Balances copyBalances = AllBalances(*copy);
    for (const auto& [key, amount] : sourceBalances) {
        auto found = copyBalances.find(key);
        if (found == copyBalances.end() || found->second != amount)
            throw CopyError("the copy's balance of " + std::get<1>(key) + " for player row "
                + std::to_string(std::get<0>(key)) + " differs from the source's");
    }
    // Every source balance was found above, so equal sizes rule out extra ones: 3 in the source
    // and 4 in the copy would pass the loop but fail here.
    if (copyBalances.size() != sourceBalances.size())
        throw CopyError("the copy holds balances the source does not");
    report.balancesChecked = static_cast<int64_t>(sourceBalances.size());
    return report;
}

} // namespace tk::server
