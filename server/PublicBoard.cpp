/*
 * Answers the public leaderboard's data requests from a short-lived cache, reading the database on
 * a miss. Serve checks the query, reduces it to a `question` string that serves as the cache key,
 * and under the mutex either returns the kept response or builds one through Top or Named. Both
 * turn entries into JSON with Row, which leaves everything but position, name and value behind.
 */
#include "PublicBoard.h"

#include <algorithm>
#include <optional>

#include "PlayerDirectory.h"
#include "QueryString.h"
#include "WebReplies.h"

namespace tk::server {

using wire::Json;

namespace {

Json Row(const wire::PlayerLeaderboardEntry& entry)
{
    return { { "Position", entry.position }, { "DisplayName", entry.displayName ? Json(*entry.displayName) : Json() },
        { "StatValue", entry.statValue } };
}

} // namespace

PublicBoard::PublicBoard(DatabasePool& pool, Leaderboards& leaderboards, std::string statistic, Clock clock)
    : pool_(pool)
    , leaderboards_(leaderboards)
    , statistic_(std::move(statistic))
    , clock_(std::move(clock))
{
}

HttpResponse PublicBoard::Serve(const std::string& target)
{
    const QueryString query = QueryString::Of(target);
    std::string question;
    // A name wins over start and count, which are then not looked at.
    const std::optional<std::string> name = query.Get("name");
    long long start = 0, count = DEFAULT_COUNT;
    if (name) {
        if (name->empty() || name->size() > MAX_NAME_BYTES)
            return WebReplies::Error(400, "name= takes 1 to " + std::to_string(MAX_NAME_BYTES) + " bytes");
        question = "name " + *name;
    } else {
        // The sum is checked besides the two ranges: start=90 alone passes both, but with the
        // default count of 20 it reaches 110 and is refused.
        if (!query.Number("start", 0, TOP - 1, start) || !query.Number("count", 1, TOP, count) || start + count > TOP)
            return WebReplies::Error(400,
                "start= and count= name a part of the top " + std::to_string(TOP) + " (start from 0, count 1 to "
                    + std::to_string(TOP) + ")");
        // Built from the parsed numbers, so no query at all and ?start=0&count=20 share the entry
        // "top 0 20".
        question = "top " + std::to_string(start) + " " + std::to_string(count);
    }
    if (statistic_.empty())
        return WebReplies::Error(404, "The title has no leaderboard");

    // Refused requests have returned by now and never wait for the lock.
    std::lock_guard lock(mutex_);
    const int64_t now = clock_();
    auto cached = cache_.find(question);
    // An entry stamped later than `now` means the clock was set back; it counts as stale, or it
    // could be served far longer than CACHE_MS.
    if (cached != cache_.end() && now - cached->second.atMs < CACHE_MS && now >= cached->second.atMs)
        return cached->second.response;
    if (cache_.size() >= MAX_CACHED)
        std::erase_if(cache_, [now](const auto& entry) { return now - entry.second.atMs >= CACHE_MS; });
    // If dropping the expired entries made no room, all are dropped. That costs some repeated
    // reads but keeps the map within MAX_CACHED.
    if (cache_.size() >= MAX_CACHED)
        cache_.clear();
    const Json entries = name ? Named(*name) : Top(static_cast<int>(start), static_cast<int>(count));
    HttpResponse response = WebReplies::Json(200, { { "Entries", entries }, { "Statistic", statistic_ } });
    // A browser may keep it as long as this instance does.
    for (auto& [field, value] : response.headers)
        if (field == "Cache-Control")
            value = "public, max-age=" + std::to_string(CACHE_MS / 1000);
    // Stamped with the time taken before the read, so the time spent reading counts towards the
    // entry's age. Assignment also replaces a stale entry under the same key.
    cache_[question] = { now, response };
    return response;
}

Json PublicBoard::Top(int start, int count)
{
    wire::GetLeaderboardRequest request;
    request.statisticName = statistic_;
    request.startPosition = start;
    request.maxResultsCount = count;
    Json rows = Json::array();
    for (const auto& entry : leaderboards_.GetLeaderboard(request).leaderboard)
        rows.push_back(Row(entry));
    return rows;
}

Json PublicBoard::Named(const std::string& text)
{
    std::vector<Caller> players;
    {
        // The lease ends with this block, before the leaderboard is asked about each player.
        DatabasePool::Lease db(pool_);
        for (const auto& found : PlayerDirectory::Search(*db, text, MATCHES))
            if (found.displayName)
                players.push_back(PlayerDirectory::Find(*db, found.playFabId));
    }
    std::vector<wire::PlayerLeaderboardEntry> matched;
    // A player for whom EntryOf returns nothing is left out of the answer.
    for (const Caller& player : players)
        if (auto entry = leaderboards_.EntryOf(player, statistic_))
            matched.push_back(std::move(*entry));
    // Search returns names in key order; the page shows them by rank.
    std::sort(matched.begin(), matched.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    Json rows = Json::array();
    for (const auto& entry : matched)
        rows.push_back(Row(entry));
    return rows;
}

} // namespace tk::server
