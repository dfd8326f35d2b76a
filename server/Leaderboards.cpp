/*
 * Stores player statistics in the database and serves ranked pages of them from one in-memory
 * index per statistic. An update writes only the table, under a new change number; the index
 * learns of it when the next read catches up on rows above its cursor. A page is then copied out
 * under the board's mutex, and the players' names are looked up after the mutex is released.
 * Players found deleted on the way are dropped from the index and the page is read again.
 */
#include "Leaderboards.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <unordered_map>

#include "Bans.h"

namespace tk::server {

using wire::ErrorCode;

// Fills each board before it goes into the map, so the first reader only has to catch up on what
// changed since. The map itself never changes after this, which is why the other methods search it
// without a lock.
Leaderboards::Leaderboards(DatabasePool& pool, const TitleConfig& title, Clock clock)
    : pool_(pool)
    , title_(title)
    , clock_(std::move(clock))
{
    DatabasePool::Lease db(pool_);
    for (const auto& statistic : title.statistics) {
        auto board = std::make_unique<Board>();
        CatchUp(*db, statistic.name, *board);
        boards_.emplace(statistic.name, std::move(board));
    }
}

Leaderboards::Board& Leaderboards::BoardFor(const std::string& statistic)
{
    auto it = boards_.find(statistic);
    if (it == boards_.end())
        throw CallFailure(ErrorCode::StatisticNotFound, "The title has no statistic \"" + statistic + "\"");
    return *it->second;
}

void Leaderboards::CatchUp(Database& db, const std::string& statistic, Board& board)
{
    // One catch-up of a board at a time (Board::catchUps), so the cursor is
    // this one's alone; the index is the readers' too and is held only to
    // apply what was read, never across a query.
    // Gaps wait in real time, whatever the title's clock says.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    board.cursor.Expire(now);
    std::vector<LeaderboardIndex::Entry> read;
    // Must be called with board.mutex held, as it changes the index readers use. It empties the
    // batch, so the same vector serves the next one.
    auto apply = [&] {
        for (const auto& change : read)
            board.index.Apply(change.player, change.value, change.seq);
        read.clear();
    };
    {
        auto changes = db.Prepare("SELECT player_id, value, seq FROM statistics WHERE name = ? AND seq > ? ORDER BY seq");
        changes->Bind(1, statistic).Bind(2, board.cursor.ReadAbove());
        while (changes->Step()) {
            // The cursor decides whether a row is new to this board; one it turns down is skipped
            // and not applied again.
            if (!board.cursor.Take(changes->Int(2), now))
                continue;
            read.push_back({ static_cast<int32_t>(changes->Int(1)), changes->Int(2), changes->Int(0) });
            // Applying in batches bounds both the memory used and the time readers are kept out.
            // With 10000 new rows, two batches of 4096 go in here and the last 1808 after the
            // loop.
            if (read.size() == APPLY_BATCH) {
                std::lock_guard lock(board.mutex);
                apply();
            }
        }
    }
    const auto banned = Bans::BannedPlayers(db, clock_());
    // The last batch and the hiding share one lock, so no reader gets in between and sees a banned
    // player that this batch has just put on the board.
    std::lock_guard lock(board.mutex);
    apply();
    board.index.Hide(banned);
}

// Checks the whole list before the first write, so a bad name, a repeated one or a wrong version
// fails with nothing written. BoardFor is called only because it throws for a statistic the title
// lacks.
void Leaderboards::CheckUpdates(const std::vector<wire::StatisticUpdate>& statistics)
{
    std::set<std::string> seen;
    for (size_t i = 0; i < statistics.size(); ++i) {
        const auto& update = statistics[i];
        BoardFor(update.statisticName);
        if (!seen.insert(update.statisticName).second)
            throw CallFailure(ErrorCode::DuplicateStatisticName,
                "The statistic \"" + update.statisticName + "\" is named twice");
        // Statistics here are never reset, so every one stays at version 0.
        if (update.version && *update.version != 0)
            throw CallFailure(wire::WireError::InvalidParam("Statistics[" + std::to_string(i) + "].Version",
                "must be 0, the statistic's current version"));
    }
}

wire::EmptyResult Leaderboards::UpdateStatistics(const Caller& caller, const wire::UpdatePlayerStatisticsRequest& request)
{
    pool_.RunForPlayer(caller.id, [&](Database& db) { UpdateStatistics(db, caller, request.statistics); });
    return {};
}

// Merges each value with the stored one by the statistic's aggregation. An overflow can throw
// after earlier statistics of the list were written, so the transaction this runs in has to be
// rolled back as a whole.
void Leaderboards::UpdateStatistics(Database& db, const Caller& caller, const std::vector<wire::StatisticUpdate>& statistics)
{
    CheckUpdates(statistics);
    for (const auto& update : statistics) {
        std::optional<int64_t> old;
        {
            auto current = db.Prepare("SELECT value FROM statistics WHERE player_id = ? AND name = ?");
            current->Bind(1, caller.id).Bind(2, update.statisticName);
            if (current->Step())
                old = current->Int(0);
        }
        // Worked out in 64 bits so that a sum can leave the 32-bit range and be noticed:
        // 2147483647 plus 1 gives 2147483648, which is refused below instead of wrapping. A
        // player's first value is stored as sent, whatever the aggregation.
        int64_t value = update.value;
        if (old) {
            switch (title_.FindStatistic(update.statisticName)->Kind()) {
            case Aggregation::Last: break;
            case Aggregation::Max: value = std::max(*old, value); break;
            case Aggregation::Min: value = std::min(*old, value); break;
            case Aggregation::Sum: value = *old + value; break;
            }
            if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
                throw CallFailure(ErrorCode::StatisticValueAggregationOverflow,
                    "The sum of \"" + update.statisticName + "\" would leave the 32-bit range");
            // Sending 50 to a Max statistic that stands at 80 ends here, as does adding 0 to a
            // Sum. Writing the row anyway would give it a later change number and put the player
            // behind others with the same value.
            if (value == *old)
                continue; // unchanged: the player keeps the place its value earned first
        }
        // Replacing the row's number along with its value is what lets a catch-up find the change,
        // since it looks for numbers above its cursor and not for changed values.
        const int64_t seq = db.NextChangeNumber();
        auto write = db.Prepare("INSERT INTO statistics (player_id, name, value, seq) VALUES (?, ?, ?, ?) "
                                "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq");
        write->Bind(1, caller.id).Bind(2, update.statisticName).Bind(3, value).Bind(4, seq).Run();
    }
}

std::vector<wire::StatisticValue> Leaderboards::Statistics(Database& db, const Caller& player,
    const std::optional<std::vector<std::string>>& names)
{
    // An unknown name is an error, while a known one the player has no value for is simply absent
    // from the result.
    if (names)
        for (const auto& name : *names)
            BoardFor(name);
    std::vector<wire::StatisticValue> values;
    auto rows = db.Prepare("SELECT name, value FROM statistics WHERE player_id = ? ORDER BY name");
    rows->Bind(1, player.id);
    while (rows->Step()) {
        std::string name = rows->Text(0);
        if (!names || std::find(names->begin(), names->end(), name) != names->end())
            values.push_back({ std::move(name), static_cast<int32_t>(rows->Int(1)), 0 });
    }
    return values;
}

// Removes the player from shown and hidden entries alike, locking one board at a time so that
// readers of the others are not held up.
void Leaderboards::Forget(int64_t playerId)
{
    for (auto& [name, board] : boards_) {
        std::lock_guard lock(board->mutex);
        board->index.Remove(playerId);
    }
}

namespace {

// The players of a whole page in one query: one `?` for each row a page can
// have; those a shorter page leaves unbound are NULL and match nothing.
const std::string& PagePlayersSql()
{
    // Built once, on first use. The text already holds the first placeholder, so the loop starts
    // at 1: a maximum of 3 would give "(?, ?, ?)".
    static const std::string sql = [] {
        std::string text = "SELECT id, playfab_id, display_name FROM players WHERE id IN (?";
        for (int i = 1; i < wire::MAX_LEADERBOARD_RESULTS; ++i)
            text += ", ?";
        return text + ")";
    }();
    return sql;
}

} // namespace

wire::GetLeaderboardResult Leaderboards::Entries(Database& db, const std::vector<LeaderboardIndex::Entry>& page,
    size_t firstPosition, std::vector<int64_t>& missing)
{
    struct Player {
        std::string playFabId;
        std::optional<std::string> displayName;
    };
    // The query returns rows in no promised order, so they are gathered by id here and the result
    // is built by walking the page, which is in rank order.
    std::unordered_map<int64_t, Player> players;
    {
        auto query = db.Prepare(PagePlayersSql());
        for (size_t i = 0; i < page.size() && i < static_cast<size_t>(wire::MAX_LEADERBOARD_RESULTS); ++i)
            query->Bind(static_cast<int>(i + 1), page[i].player);
        while (query->Step())
            players[query->Int(0)] = { query->Text(1),
                query->IsNull(2) ? std::nullopt : std::optional<std::string>(query->Text(2)) };
    }
    wire::GetLeaderboardResult result;
    for (size_t i = 0; i < page.size(); ++i) {
        auto player = players.find(page[i].player);
        if (player == players.end()) {
            missing.push_back(page[i].player);
            continue;
        }
        wire::PlayerLeaderboardEntry entry;
        entry.playFabId = player->second.playFabId;
        entry.displayName = player->second.displayName;
        // The index i counts rows left out as missing too, so a position stays true to the index:
        // with firstPosition 20, the third row of the page is at 22.
        entry.position = static_cast<int32_t>(firstPosition + i);
        entry.statValue = page[i].value;
        result.leaderboard.push_back(std::move(entry));
    }
    return result;
}

template <class Start>
wire::GetLeaderboardResult Leaderboards::ReadPage(Database& db, const std::string& statistic, Board& board,
    Start start, size_t count)
{
    // A player deleted through another instance is still in this one's
    // index: once a page meets it, it is dropped and the page read again.
    for (;;) {
        std::vector<LeaderboardIndex::Entry> page;
        std::optional<size_t> first;
        // Every reader asking at once shares one catch-up begun after it asked.
        board.catchUps.Await([&] { CatchUp(db, statistic, board); });
        {
            // The start and the page are taken under one lock, so both describe the same state of
            // the index and the positions fit the rows. The page is a copy, which lets the name
            // query run without the lock.
            std::lock_guard lock(board.mutex);
            first = start(board.index);
            if (!first)
                return {};
            page = board.index.Page(*first, count);
        }
        std::vector<int64_t> missing;
        auto result = Entries(db, page, *first, missing);
        if (missing.empty())
            return result;
        // With the deleted players gone, the next round fills their places with those ranked
        // behind them, so the reply is not short and its positions have no gaps.
        std::lock_guard lock(board.mutex);
        for (int64_t player : missing)
            board.index.Remove(player);
    }
}

wire::GetLeaderboardResult Leaderboards::GetLeaderboard(const wire::GetLeaderboardRequest& request)
{
    Board& board = BoardFor(request.statisticName);
    DatabasePool::Lease db(pool_);
    // The start is used as sent; one past the last entry gives an empty page, not an error.
    return ReadPage(*db, request.statisticName, board, [&](const LeaderboardIndex&) {
        return std::optional<size_t>(static_cast<size_t>(request.startPosition));
    }, static_cast<size_t>(request.maxResultsCount));
}

wire::GetLeaderboardResult Leaderboards::GetAroundPlayer(const Caller& caller,
    const wire::GetLeaderboardAroundPlayerRequest& request)
{
    Board& board = BoardFor(request.statisticName);
    DatabasePool::Lease db(pool_);
    int64_t player = caller.id;
    // The table is searched only for another player; the caller's own row id is already known.
    if (request.playFabId && *request.playFabId != caller.playFabId) {
        auto find = db->Prepare("SELECT id FROM players WHERE playfab_id = ?");
        find->Bind(1, *request.playFabId);
        if (!find->Step())
            throw CallFailure(ErrorCode::AccountNotFound, "No player has this PlayFabId");
        player = find->Int(0);
    }
    const size_t count = static_cast<size_t>(request.maxResultsCount);
    return ReadPage(*db, request.statisticName, board, [&](const LeaderboardIndex& index) -> std::optional<size_t> {
        auto position = index.PositionOf(player);
        if (!position)
            return std::nullopt; // no value yet: an empty list, which the game reads as "no entry"
        // Puts the player in the middle, or just before it for an even count: a count of 5 at
        // position 10 starts at 8, and a count of 10 has 4 rows before and 5 after. Near the end
        // the window slides back to stay full: with 100 entries, position 99 and a count of 5, it
        // starts at 95 instead of 97.
        const size_t before = (count - 1) / 2;
        size_t start = *position > before ? *position - before : 0;
        if (start + count > index.Size())
            start = index.Size() > count ? index.Size() - count : 0;
        return start;
    }, count);
}

// Asks for a window of one, which starts at the player's own position. A hidden player has no
// position, so the page is empty and nothing is returned.
std::optional<wire::PlayerLeaderboardEntry> Leaderboards::EntryOf(const Caller& player, const std::string& statistic)
{
    wire::GetLeaderboardAroundPlayerRequest request;
    request.statisticName = statistic;
    request.maxResultsCount = 1;
    for (auto& entry : GetAroundPlayer(player, request).leaderboard)
        if (entry.playFabId == player.playFabId)
            return std::move(entry);
    return std::nullopt;
}

} // namespace tk::server
