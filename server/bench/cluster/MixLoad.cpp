/*
 * Drives a server with a chosen mix of calls at a fixed rate and sums up the latencies. The
 * constructor makes the accounts one after another, and the threads of Run then only read that
 * list. Run deals request numbers out to its threads, each with its own connection and its own
 * list of latencies, so the failure counter is the one thing they all write. Run takes a player by
 * remainder of the list's size, so call it only when ready() is true.
 */
#include "MixLoad.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tk::server::bench {

namespace {

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

// The same request for the same number in every run of one seed.
uint64_t Scramble(uint64_t x)
{
    // Without this addition 0 would map to 0. The multiplications may overflow: unsigned
    // arithmetic wraps, so the result stays well defined.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::unique_ptr<httplib::Client> Connect(int port)
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true); // else Nagle holds each body back for a delayed ACK
    // In seconds, like the next one: a silent server ends as a failed call and does not hold the
    // thread for good.
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    return client;
}

bool Post(httplib::Client& client, const std::string& call, const Json& body, const std::string& ticket = "",
    const std::string& key = "", Json* data = nullptr)
{
    httplib::Headers headers;
    // An empty ticket or key means the header is left out, not sent empty.
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    if (!key.empty())
        headers.emplace("X-Request-Id", key);
    auto reply = client.Post(("/Client/" + call).c_str(), headers, body.dump(), "application/json");
    if (!reply || reply->status != 200)
        return false;
    if (data)
        *data = Json::parse(reply->body, nullptr, false)["data"];
    return true;
}

} // namespace

MixLoad::MixLoad(int port, int players, int boardSize)
    : port_(port)
    , boardSize_(boardSize)
{
    auto client = Connect(port);
    // Shared by all MixLoad objects of the process. Together with the process id it keeps device
    // names apart, so a second object gets accounts of its own: its player 7 in process 4321 is
    // load-0001-000007-000000000000004321.
    static std::atomic<int> made { 0 };
    const int batch = made++;
    for (int i = 0; i < players; ++i) {
        char device[48];
        std::snprintf(device, sizeof device, "load-%04d-%06d-%018d", batch, i, getpid());
        Json data;
        if (!Post(*client, "LoginWithCustomID", { { "TitleId", "TUMBLEKIN" }, { "CustomId", device }, { "CreateAccount", true } }, "",
                "", &data)) {
            std::fprintf(stderr, "bench: could not make player %d on port %d\n", i, port);
            // One failed sign-in gives up the players made so far too, which makes ready() false.
            players_.clear();
            return;
        }
        Player player { device, data.value("SessionTicket", "") };
        // Enough for ten million purchases at the price of 100 that Run offers.
        Post(*client, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 1000000000 } }, player.ticket);
        Post(*client, "UpdatePlayerStatistics",
            { { "Statistics", { { { "StatisticName", "rank" }, { "Value", static_cast<int>(Scramble(static_cast<uint64_t>(i)) % 100000) } } } } },
            player.ticket);
        players_.push_back(std::move(player));
    }
}

LoadResult MixLoad::Run(const Mix& mix, double rate, double seconds)
{
    const uint64_t run = runs_++;
    // Rounded down: 250 per second for 10 seconds makes 2500 requests, and a product below 1 makes
    // none.
    const int total = static_cast<int>(rate * seconds);
    std::vector<std::vector<double>> latencies(CONNECTIONS);
    std::atomic<int> failures { 0 };
    // Process, port and run come before the request number, so a key is not used again by a later
    // run, for example 4321-9000-0-17.
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(port_) + "-" + std::to_string(run) + "-";
    // The 100 ms give the threads time to start before request 0 is due.
    const auto start = SteadyClock::now() + std::chrono::milliseconds(100);
    std::vector<std::thread> threads;
    for (int c = 0; c < CONNECTIONS; ++c)
        threads.emplace_back([&, c] {
            auto client = Connect(port_);
            // Thread 3 takes requests 3, 67, 131 and so on, so each number is sent once without a
            // shared queue.
            for (int n = c; n < total; n += CONNECTIONS) {
                // Counted from the start and not from the request before, so delays do not add up:
                // at 500 per second request 1000 is due after 2 seconds. A thread that is late
                // does not sleep and catches up.
                const auto due = start + std::chrono::microseconds(static_cast<int64_t>(n * 1e6 / rate));
                std::this_thread::sleep_until(due);
                // The run fills the upper 32 bits, so request 5 of run 1 draws differently from
                // request 5 of run 0.
                const uint64_t r = Scramble(run << 32 | static_cast<uint64_t>(n));
                const Player& player = players_[r % players_.size()];
                // Shifted so that the kind of call does not simply follow the choice of player.
                const int pick = static_cast<int>((r >> 20) % 100);
                const std::string key = tag + std::to_string(n);
                bool ok = false;
                // The limits add up: with login 20 and addCurrency 30, picks 0 to 19 sign in and
                // 20 to 49 add currency.
                if (pick < mix.login) {
                    ok = Post(*client, "LoginWithCustomID", { { "TitleId", "TUMBLEKIN" }, { "CustomId", player.device } });
                } else if (pick < mix.login + mix.addCurrency) {
                    ok = Post(*client, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 1 } }, player.ticket, key);
                } else if (pick < mix.login + mix.addCurrency + mix.leaderboardPage) {
                    // A board of 1000 gives starts from 0 to 899; one of 101 entries or fewer
                    // gives 0.
                    const int from = static_cast<int>((r >> 40) % static_cast<uint64_t>(std::max(1, boardSize_ - 100)));
                    ok = Post(*client, "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", from }, { "MaxResultsCount", 100 } },
                        player.ticket);
                } else if (pick < mix.login + mix.addCurrency + mix.leaderboardPage + mix.statistics) {
                    ok = Post(*client, "UpdatePlayerStatistics",
                        { { "Statistics", { { { "StatisticName", "rank" }, { "Value", static_cast<int>((r >> 40) % 100000) } } } } },
                        player.ticket);
                } else {
                    // Purchases take whatever the other four shares leave of 100.
                    ok = Post(*client, "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } },
                        player.ticket, key);
                }
                if (!ok)
                    ++failures;
                // Failed calls are timed as well. Each thread appends to its own vector, so no
                // lock is needed.
                latencies[static_cast<size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - due).count());
            }
        });
    for (auto& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::vector<double> all;
    for (auto& each : latencies)
        all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    // The index is rounded down: of 200 values p99 is number 197, counted from 0.
    auto at = [&](double share) { return all.empty() ? 0.0 : all[static_cast<size_t>(share * static_cast<double>(all.size() - 1))]; };
    LoadResult result;
    result.offered = rate;
    // The last request is due before the time is up, so a quick run ends early. Ten requests in
    // 0.91 s of a planned second count as 10 per second, not 11.
    result.achieved = static_cast<double>(all.size()) / std::max(elapsed, seconds);
    result.p50 = at(0.50);
    result.p99 = at(0.99);
    result.failures = failures;
    return result;
}

} // namespace tk::server::bench
