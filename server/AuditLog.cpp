/*
 * Stores, lists and prints audit rows through the database handle each caller passes in, so the
 * class keeps no state of its own. The change is JSON in memory and text in the table: Write dumps
 * it and Read parses it back.
 */
#include "AuditLog.h"

#include "Clock.h"

namespace tk::server {

void AuditLog::Write(Database& db, const Entry& entry)
{
    // Invalid UTF-8 in the change is replaced when dumped; the default handler would throw and
    // fail the call being logged.
    db.Prepare("INSERT INTO audit (at_ms, actor, call, playfab_id, change) VALUES (?, ?, ?, ?, ?)")
        ->Bind(1, entry.atMs)
        .Bind(2, entry.actor)
        .Bind(3, entry.call)
        .Bind(4, entry.playFabId)
        .Bind(5, entry.change.dump(-1, ' ', false, wire::Json::error_handler_t::replace))
        .Run();
}

void AuditLog::ForgetPlayer(Database& db, const std::string& playFabId)
{
    db.Prepare("DELETE FROM audit WHERE playfab_id = ?")->Bind(1, playFabId).Run();
}

std::vector<AuditLog::Entry> AuditLog::Read(Database& db, const Filter& filter)
{
    // One constant statement: a filter left out matches every row.
    auto rows = db.Prepare("SELECT id, at_ms, actor, call, playfab_id, change FROM audit"
                           " WHERE (? = 0 OR playfab_id = ?) AND (? = 0 OR actor = ?) AND id < ?"
                           " ORDER BY id DESC LIMIT ?");
    // Each filter binds a flag and a value: no player gives 0, so "0 = 0" passes every row.
    rows->Bind(1, filter.playFabId ? 1 : 0).Bind(2, filter.playFabId.value_or(""));
    rows->Bind(3, filter.actor ? 1 : 0).Bind(4, filter.actor.value_or(""));
    // Without `before` the bound is the largest id; after a page ending at id 41, passing 41
    // continues below it.
    rows->Bind(5, filter.before.value_or(INT64_MAX)).Bind(6, static_cast<int64_t>(filter.limit));
    std::vector<Entry> entries;
    while (rows->Step()) {
        Entry entry;
        entry.id = rows->Int(0);
        entry.atMs = rows->Int(1);
        entry.actor = rows->Text(2);
        entry.call = rows->Text(3);
        entry.playFabId = rows->IsNull(4) ? std::string() : rows->Text(4);
        // Parsing without exceptions turns damaged text into a discarded value, so one bad row
        // does not fail the page.
        entry.change = wire::Json::parse(rows->Text(5), nullptr, false);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string AuditLog::Line(const Entry& entry)
{
    return Clocks::IsoTime(entry.atMs) + "  " + entry.actor + "  " + entry.call + "  "
        + (entry.playFabId.empty() ? "-" : entry.playFabId) + "  "
        + entry.change.dump(-1, ' ', false, wire::Json::error_handler_t::replace);
}

} // namespace tk::server
