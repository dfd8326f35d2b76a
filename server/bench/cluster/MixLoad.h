#pragma once
// An open-loop load of the game's calls on one port (an instance or the
// proxy): requests are due at a fixed rate whatever the answers do, and each
// one's latency counts from when it was due, so a stall shows as the queue
// it causes rather than as fewer requests.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tk::server::bench {

// Shares of the calls, in percent.
struct Mix {
    int login = 0;
    int addCurrency = 0;
    int leaderboardPage = 0;
    int statistics = 0;
    int purchase = 0;
};

struct LoadResult {
    double offered = 0; // requests per second asked for
    double achieved = 0; // answered per second
    double p50 = 0; // ms
    double p99 = 0;
    int failures = 0; // no answer, or not a success
};

class MixLoad {
public:
    static constexpr int CONNECTIONS = 64;

    // Signs `players` new accounts in through `port`, gives each plenty of
    // coins and a score; pages are read from a board of `boardSize` entries.
    MixLoad(int port, int players, int boardSize);
    bool ready() const { return !players_.empty(); }

    LoadResult Run(const Mix& mix, double rate, double seconds);

private:
    struct Player {
        std::string device;
        std::string ticket;
    };

    int port_;
    int boardSize_;
    std::vector<Player> players_;
    std::atomic<uint64_t> runs_ { 0 };
};

} // namespace tk::server::bench
