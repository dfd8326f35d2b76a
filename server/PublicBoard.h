#pragma once
// The data of the public leaderboard page, GET /leaderboard/data: a page of
// the top 100 of the title's first statistic, or the players whose display
// name holds a text with their positions on the whole board. Names and
// values only, no player ids. Each answer is kept for CACHE_MS, so however
// many people load the page, the database sees one read per distinct
// question in that time.
//
//   ?start=S&count=C  (0 <= S < 100, 1 <= C <= 100, S + C <= 100)
//   ?name=TEXT        (at most MATCHES players)
//   -> {"Entries": [{"Position", "DisplayName", "StatValue"}], "Statistic"}

#include <map>
#include <mutex>
#include <string>

#include "Clock.h"
#include "HttpServer.h"
#include "Leaderboards.h"
#include "storage/DatabasePool.h"

namespace tk::server {

class PublicBoard {
public:
    static constexpr int64_t CACHE_MS = 5000;
    static constexpr int TOP = 100;
    static constexpr int DEFAULT_COUNT = 20;
    static constexpr size_t MATCHES = 20;
    static constexpr size_t MAX_NAME_BYTES = 100;
    static constexpr size_t MAX_CACHED = 512;

    PublicBoard(DatabasePool& pool, Leaderboards& leaderboards, std::string statistic, Clock clock);

    // The reply to `target` (the path with its query).
    HttpResponse Serve(const std::string& target);

private:
    struct Cached {
        int64_t atMs;
        HttpResponse response;
    };
    wire::Json Top(int start, int count);
    wire::Json Named(const std::string& text);

    DatabasePool& pool_;
    Leaderboards& leaderboards_;
    std::string statistic_;
    Clock clock_;
    // Held while an answer is read, so a crowd asking the same question at
    // once waits for the one read rather than making its own.
    std::mutex mutex_;
    std::map<std::string, Cached> cache_;
};

} // namespace tk::server
