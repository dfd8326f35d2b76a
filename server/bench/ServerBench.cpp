// Requests per second and latency of the backend on loopback, at a few
// leaderboard sizes up to a million entries.
//
// Each call runs twice: open loop at a fixed rate (latency counted from when
// the request was due, so a stall shows as the queue it causes), then closed
// loop as fast as the clients go (requests per second).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server/BackendServer.h"
#include "server/OpenFileLimit.h"
#include "server/storage/Database.h"
#include "server/storage/DatabasePool.h"

using namespace tk::server;
using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Enough connections that a write waiting for its disk sync does not hold
// back the requests due after it: with eight, a sync slowed to 8 ms by the
// machine's other disk traffic capped the offered rate below 1,000 req/s.
constexpr int CLIENTS = 64;
constexpr int PLAYERS_EACH = 16; // 1,024 players
constexpr double RATE = 1000.0; // requests per second, open loop
constexpr double OPEN_SECONDS = 3.0;
constexpr double CLOSED_SECONDS = 2.0;

struct Player {
    std::string id;
    std::string ticket;
};

// One client thread's connection and players.
struct Client {
    std::unique_ptr<httplib::Client> http;
    std::mt19937 random;
    std::vector<Player> players;
    uint64_t sent = 0;
};

using Request = std::function<bool(Client&)>; // true on a success reply

bool Post(Client& c, const std::string& call, const Json& body, const std::string& ticket = "", const std::string& key = "")
{
    httplib::Headers headers;
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    if (!key.empty())
        headers.emplace("X-Request-Id", key);
    auto reply = c.http->Post(("/Client/" + call).c_str(), headers, body.dump(), "application/json");
    return reply && reply->status == 200;
}

Json PostData(Client& c, const std::string& call, const Json& body, const std::string& ticket = "")
{
    httplib::Headers headers;
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    auto reply = c.http->Post(("/Client/" + call).c_str(), headers, body.dump(), "application/json");
    return reply ? Json::parse(reply->body, nullptr, false)["data"] : Json();
}

std::string DeviceId(int client, int n)
{
    char id[48];
    std::snprintf(id, sizeof id, "bench-%02d-%024d", client, n);
    return id;
}

double Percentile(std::vector<double>& values, double p)
{
    if (values.empty())
        return 0;
    size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

void Measure(const char* name, const char* size, std::vector<Client>& clients, const Request& request)
{
    // Open loop: client i sends requests i, i + CLIENTS, ... at their due times.
    std::vector<std::vector<double>> latencies(clients.size());
    std::atomic<int> failures { 0 };
    const auto start = SteadyClock::now() + std::chrono::milliseconds(50);
    const int total = static_cast<int>(RATE * OPEN_SECONDS);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < clients.size(); ++i)
        threads.emplace_back([&, i] {
            for (int n = static_cast<int>(i); n < total; n += CLIENTS) {
                auto due = start + std::chrono::microseconds(static_cast<int64_t>(n * 1e6 / RATE));
                std::this_thread::sleep_until(due);
                if (!request(clients[i]))
                    ++failures;
                latencies[i].push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - due).count());
            }
        });
    for (auto& t : threads)
        t.join();
    threads.clear();
    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    double p50 = Percentile(all, 0.50), p99 = Percentile(all, 0.99), worst = *std::max_element(all.begin(), all.end());

    // Closed loop: every client back to back.
    std::atomic<uint64_t> done { 0 };
    const auto until = SteadyClock::now() + std::chrono::duration<double>(CLOSED_SECONDS);
    const auto began = SteadyClock::now();
    for (size_t i = 0; i < clients.size(); ++i)
        threads.emplace_back([&, i] {
            while (SteadyClock::now() < until) {
                if (!request(clients[i]))
                    ++failures;
                ++done;
            }
        });
    for (auto& t : threads)
        t.join();
    double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
    std::printf("%-28s %10s %8.2f %8.2f %8.2f %10.0f %6d\n", name, size, p50, p99, worst,
        static_cast<double>(done) / seconds, failures.load());
    std::fflush(stdout);
}

// Writes `count` players with a "rank" value each straight into the file, as
// a million players would have left it.
void Seed(const std::string& path, int count, int64_t nowMs)
{
    auto pool = DatabasePool::Open(path);
    pool->Run([&](Database& db) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> score(0, 100000);
        int64_t seq = 0;
        {
            auto current = db.Prepare("SELECT value FROM counters WHERE name = 'statistic_seq'");
            current->Step();
            seq = current->Int(0);
        }
        for (int i = 0; i < count; ++i) {
            char id[24];
            std::snprintf(id, sizeof id, "5EED%012X", i);
            auto player = db.Prepare("INSERT INTO players (playfab_id, display_name, created_ms) VALUES (?, ?, ?) RETURNING id");
            player->Bind(1, std::string(id)).Bind(2, "player " + std::to_string(i)).Bind(3, nowMs);
            player->Step();
            int64_t row = player->Int(0);
            player->Reset();
            auto statistic = db.Prepare("INSERT INTO statistics (player_id, name, value, seq) VALUES (?, 'rank', ?, ?)");
            statistic->Bind(1, row).Bind(2, score(random)).Bind(3, ++seq).Run();
        }
        db.Prepare("UPDATE counters SET value = ? WHERE name = 'statistic_seq'")->Bind(1, seq).Run();
    });
}

// A child process opens `count` connections to the server and holds them,
// the first `slow` of them each with half a request sent: its descriptors
// count against its own limit, not the server's. How many it opened; the
// child and the pipe that lets it go when closed.
int HoldConnections(int port, int count, int slow, pid_t& child, int& release)
{
    std::vector<int> fds(static_cast<size_t>(count), -1); // before fork: no allocation in the child
    const char half[] = "POST /Client/AddUserVirtualCurrency HTTP/1.1\r\nHost: b\r\nContent-Type: application/json\r\n"
                        "Content-Length: 1000\r\n\r\n{\"Virtual";
    int report[2], hold[2];
    if (pipe(report) != 0 || pipe(hold) != 0)
        return 0;
    child = fork();
    if (child == 0) {
        // Only the parent's end may keep the pipe open, or the read below
        // never sees it closed.
        close(hold[1]);
        close(report[0]);
        int opened = 0;
        for (; opened < count; ++opened) {
            fds[static_cast<size_t>(opened)] = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fds[static_cast<size_t>(opened)], reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                break;
            if (opened < slow && write(fds[static_cast<size_t>(opened)], half, sizeof half - 1) < 0)
                break;
        }
        (void)!write(report[1], &opened, sizeof opened);
        char byte;
        (void)!read(hold[0], &byte, 1);
        _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    int opened = 0;
    if (read(report[0], &opened, sizeof opened) != sizeof opened)
        opened = 0;
    close(report[0]);
    release = hold[1];
    return opened;
}

std::unique_ptr<BackendServer> Start(const std::string& db, const TitleConfig& title)
{
    BackendOptions options;
    options.dbPath = db;
    options.title = title;
    options.workers = 16;
    std::string error;
    auto server = BackendServer::Start(std::move(options), error);
    if (!server)
        std::fprintf(stderr, "bench: %s\n", error.c_str());
    return server;
}

std::vector<Client> Connect(int port, int playersEach)
{
    std::vector<Client> clients(CLIENTS);
    for (int i = 0; i < CLIENTS; ++i) {
        clients[i].http = std::make_unique<httplib::Client>("127.0.0.1", port);
        clients[i].http->set_keep_alive(true);
        clients[i].http->set_tcp_nodelay(true); // else Nagle holds each body back for a delayed ACK
        clients[i].random.seed(static_cast<unsigned>(i));
        for (int n = 0; n < playersEach; ++n) {
            Json login = PostData(clients[i], "LoginWithCustomID",
                { { "TitleId", "TUMBLEKIN" }, { "CustomId", DeviceId(i, n) }, { "CreateAccount", true } });
            clients[i].players.push_back({ login.value("PlayFabId", ""), login.value("SessionTicket", "") });
        }
    }
    return clients;
}

} // namespace

int main()
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tk-server-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "bench.db").string();

    RaiseOpenFileLimit();
    std::vector<std::string> errors;
    auto title = TitleConfig::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/title.json", errors);
    if (!title) {
        for (auto& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    // The shipped limits are for one player per ticket; the benchmark is many.
    title->limits.ticketRequestsPerSecond = title->limits.ticketRequestBurst = 1000000;
    title->limits.addressRequestsPerSecond = title->limits.addressRequestBurst = 1000000;
    title->limits.currencyAddPerCall = title->limits.currencyAddPerDay = INT32_TOP;

    std::printf("loopback, %d client threads, %u cores; open loop at %.0f req/s for %.0f s, then closed loop\n", CLIENTS,
        std::thread::hardware_concurrency(), RATE, OPEN_SECONDS);
    std::printf("%-28s %10s %8s %8s %8s %10s %6s\n", "call", "entries", "p50 ms", "p99 ms", "max ms", "req/s", "fails");

    auto server = Start(db, *title);
    if (!server)
        return 1;
    std::vector<Client> clients = Connect(server->port(), PLAYERS_EACH);
    for (auto& c : clients)
        for (auto& p : c.players) {
            Post(c, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 100000000 } }, p.ticket);
            Post(c, "UpdatePlayerStatistics",
                { { "Statistics", { { { "StatisticName", "rank" }, { "Value", static_cast<int>(c.random() % 100000) } } } } },
                p.ticket);
        }
    auto some = [](Client& c) -> Player& { return c.players[c.random() % c.players.size()]; };

    Measure("LoginWithCustomID", "1000", clients, [&](Client& c) {
        return Post(c, "LoginWithCustomID",
            { { "TitleId", "TUMBLEKIN" }, { "CustomId", DeviceId(static_cast<int>(&c - clients.data()), static_cast<int>(c.random() % PLAYERS_EACH)) } });
    });
    Measure("AddUserVirtualCurrency", "1000", clients, [&](Client& c) {
        return Post(c, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 1 } }, some(c).ticket,
            "add-" + std::to_string(&c - clients.data()) + "-" + std::to_string(c.sent++));
    });
    Measure("PurchaseItem", "1000", clients, [&](Client& c) {
        return Post(c, "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } },
            some(c).ticket, "buy-" + std::to_string(&c - clients.data()) + "-" + std::to_string(c.sent++));
    });
    auto page = [&](int entries) {
        return [&, entries](Client& c) {
            return Post(c, "GetLeaderboard",
                { { "StatisticName", "rank" }, { "StartPosition", static_cast<int>(c.random() % static_cast<unsigned>(entries - 100)) },
                    { "MaxResultsCount", 100 } },
                some(c).ticket);
        };
    };
    Measure("GetLeaderboard (100 rows)", "1000", clients, page(1000));
    {
        // The same calls while ten thousand connections sit open and sixteen
        // senders stall in the middle of a body.
        auto inventory = [&](Client& c) { return Post(c, "GetUserInventory", Json::object(), some(c).ticket); };
        Measure("GetUserInventory", "1000", clients, inventory);
        pid_t child = -1;
        int release = -1;
        int held = HoldConnections(server->port(), 10000, 16, child, release);
        // The kernel completes the connections before the server accepts
        // them: let it take them all first.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        char name[64];
        std::snprintf(name, sizeof name, "GetUserInventory, %d open", held);
        Measure(name, "1000", clients, inventory);
        close(release);
        waitpid(child, nullptr, 0);
    }
    Measure("GetLeaderboardAroundPlayer", "1000", clients, [&](Client& c) {
        return Post(c, "GetLeaderboardAroundPlayer", { { "StatisticName", "rank" }, { "MaxResultsCount", 10 } }, some(c).ticket);
    });

    // A million entries: written straight into the file, then the server
    // starts on it and builds its index.
    clients.clear();
    server.reset();
    constexpr int SEEDED = 1000000 - CLIENTS * PLAYERS_EACH;
    auto began = SteadyClock::now();
    Seed(db, SEEDED, 0);
    double seedSeconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
    began = SteadyClock::now();
    server = Start(db, *title);
    if (!server)
        return 1;
    double indexSeconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
    clients = Connect(server->port(), PLAYERS_EACH);
    Measure("GetLeaderboard (100 rows)", "1000000", clients, page(1000000));
    Measure("GetLeaderboard (10 rows)", "1000000", clients, [&](Client& c) {
        return Post(c, "GetLeaderboard",
            { { "StatisticName", "rank" }, { "StartPosition", static_cast<int>(c.random() % 999000) }, { "MaxResultsCount", 10 } },
            some(c).ticket);
    });
    Measure("GetLeaderboardAroundPlayer", "1000000", clients, [&](Client& c) {
        char id[24];
        std::snprintf(id, sizeof id, "5EED%012X", static_cast<unsigned>(c.random() % SEEDED));
        return Post(c, "GetLeaderboardAroundPlayer", { { "StatisticName", "rank" }, { "PlayFabId", id }, { "MaxResultsCount", 10 } },
            some(c).ticket);
    });
    Measure("UpdatePlayerStatistics", "1000000", clients, [&](Client& c) {
        return Post(c, "UpdatePlayerStatistics",
            { { "Statistics", { { { "StatisticName", "rank" }, { "Value", static_cast<int>(c.random() % 200000) } } } } },
            some(c).ticket);
    });
    std::printf("seeding %d leaderboard entries: %.2f s; server start with its index: %.2f s\n", SEEDED, seedSeconds,
        indexSeconds);

    clients.clear();
    server.reset();
    fs::remove_all(dir);
    return 0;
}
