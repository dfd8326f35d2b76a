// The game's call mix on loopback, side by side: one SQLite instance, and
// one and three PostgreSQL instances behind HAProxy (deploy/haproxy.cfg);
// then a leaderboard of a million entries (or --entries N) on each engine:
// an instance's start-up time and resident memory on it, and the p99 of a
// 100-row page.
//
// Every figure is the median of --repetitions runs. The knee is the highest
// rate of the sweep at which the answers keep up (95 % of the offered rate
// answered, under 1 % failures) with a p99 of at most KNEE_P99_MS: past
// it the answers fall behind and the queue grows by the second.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <sched.h>
#include <unistd.h>

#include "MixLoad.h"
#include "PostgresProcess.h"
#include "ProxyProcess.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "UnlimitedTitle.h"

using namespace tk::server::bench;
using namespace tk::server::test;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr Mix GAME_MIX { 10, 30, 30, 20, 10 };
constexpr Mix PAGES_ONLY { 0, 0, 100, 0, 0 };
constexpr double KNEE_P99_MS = 100.0;
// The p99 the goals hold every configuration to; rates are compared at it.
constexpr double GOAL_P99_MS = 5.0;
constexpr double REFERENCE_RATE = 1000.0;
const std::vector<double> SWEEP = { 500, 1000, 2000, 3000, 4000, 6000, 8000, 12000, 16000, 24000 };
constexpr int PLAYERS = 1000;

struct Settings {
    double seconds = 2.0;
    int repetitions = 3;
    int entries = 1000000;
    bool sweep = true; // --sweep 0: the leaderboard alone
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

LoadResult MedianOf(MixLoad& load, const Mix& mix, double rate, const Settings& settings)
{
    std::vector<double> achieved, p50, p99, failures;
    for (int r = 0; r < settings.repetitions; ++r) {
        LoadResult one = load.Run(mix, rate, settings.seconds);
        achieved.push_back(one.achieved);
        p50.push_back(one.p50);
        p99.push_back(one.p99);
        failures.push_back(one.failures);
    }
    return { rate, Median(achieved), Median(p50), Median(p99), static_cast<int>(Median(failures)) };
}

bool KeepsUp(const LoadResult& r, const Settings& settings, double p99Ms = KNEE_P99_MS)
{
    return r.achieved >= 0.95 * r.offered && r.failures < 0.01 * r.offered * settings.seconds && r.p99 <= p99Ms;
}

struct Summary {
    std::string name;
    LoadResult atReference;
    double knee = 0;
    double atGoal = 0; // the highest rate up to which every step kept up with a p99 within GOAL_P99_MS
};

Summary Sweep(const std::string& name, int port, const Settings& settings)
{
    Summary summary { name, {}, 0, 0 };
    MixLoad load(port, PLAYERS, PLAYERS);
    if (!load.ready())
        return summary;
    load.Run(GAME_MIX, REFERENCE_RATE, 1.0); // warm the connections and caches
    bool keptUp = true;
    bool withinGoal = true;
    for (double rate : SWEEP) {
        LoadResult r = MedianOf(load, GAME_MIX, rate, settings);
        std::printf("  %-30s %8.0f %10.0f %8.2f %8.2f %6d\n", name.c_str(), rate, r.achieved, r.p50, r.p99, r.failures);
        std::fflush(stdout);
        if (rate == REFERENCE_RATE)
            summary.atReference = r;
        keptUp = keptUp && KeepsUp(r, settings);
        if (keptUp)
            summary.knee = rate;
        withinGoal = withinGoal && KeepsUp(r, settings, GOAL_P99_MS);
        if (withinGoal)
            summary.atGoal = rate;
        // The rate the goals name is measured whatever came before it.
        if (!keptUp && rate >= REFERENCE_RATE)
            break;
    }
    return summary;
}

// The cores this process may run on (fewer than the machine's under taskset);
// the instances, the proxy and PostgreSQL inherit them.
int CoresToRunOn()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&cores);
}

long ResidentKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

bool Sql(const std::string& url, const std::string& statement)
{
    PGconn* connection = PQconnectdb(url.c_str());
    PGresult* result = PQexec(connection, statement.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "bench: %s\n", PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    return ok;
}

// `entries` players with a score each, written straight into the database
// as that many players would have left it.
bool Seed(const std::string& url, int entries)
{
    const std::string n = std::to_string(entries);
    return Sql(url,
        "INSERT INTO players (playfab_id, display_name, created_ms) SELECT '5EED' || lpad(to_hex(g), 12, '0'), 'player ' || g, 0 "
        "FROM generate_series(1, " + n + ") g;"
        "INSERT INTO statistics (player_id, name, value, seq) SELECT id, 'rank', (id * 7919) % 100000, nextval('statistic_seq') "
        "FROM players ORDER BY id;"
        "ANALYZE;");
}

struct Board {
    std::string engine;
    double startSeconds = 0;
    long residentKiB = 0;
    LoadResult page;
};

Board MeasureBoard(const std::string& engine, const std::vector<std::string>& args, const Settings& settings)
{
    Board board { engine, 0, 0, {} };
    const auto began = SteadyClock::now();
    ServerProcess instance(args);
    if (instance.port() == 0)
        return board;
    board.startSeconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
    MixLoad load(instance.port(), 100, settings.entries);
    if (!load.ready())
        return board;
    board.page = MedianOf(load, PAGES_ONLY, REFERENCE_RATE, settings);
    board.residentKiB = ResidentKiB(instance.pid());
    return board;
}

// The call mix on every configuration, then the summary; false when the
// proxy never saw its instances up.
bool SweepAll(PostgresProcess& postgres, const std::function<std::vector<std::string>(const std::string&)>& instanceArgs,
    const std::filesystem::path& dir, const Settings& settings)
{
    std::printf("the call mix (login 10 %%, add currency 30 %%, 100-row leaderboard page 30 %%, statistics 20 %%, purchase 10 %%)\n"
                "open loop on loopback, %d connections, %d cores to run on, %.1f s a step, median of %d; PostgreSQL with fsync on\n",
        MixLoad::CONNECTIONS, CoresToRunOn(), settings.seconds, settings.repetitions);
    std::printf("  %-30s %8s %10s %8s %8s %6s\n", "configuration", "offered", "answered/s", "p50 ms", "p99 ms", "fails");
    std::vector<Summary> summaries;
    {
        ServerProcess sqlite(instanceArgs((dir / "mix.db").string()));
        summaries.push_back(Sweep("SQLite, 1 instance", sqlite.port(), settings));
    }
    for (int count : { 1, 3 }) {
        const std::string database = postgres.CreateDatabase();
        std::vector<std::unique_ptr<ServerProcess>> instances;
        std::vector<int> ports;
        for (int i = 0; i < count; ++i) {
            instances.push_back(std::make_unique<ServerProcess>(instanceArgs(database)));
            ports.push_back(instances.back()->port());
        }
        ProxyProcess proxy(ports, dir);
        if (!proxy.WaitForInstancesUp(3)) {
            std::fprintf(stderr, "bench: the proxy does not see the instances up\n%s", proxy.Log().c_str());
            return false;
        }
        summaries.push_back(Sweep("PostgreSQL, " + std::to_string(count) + " behind the proxy", proxy.port(), settings));
    }
    std::printf("\n  %-30s %10s %16s %14s %14s\n", "configuration", "knee req/s", "req/s, p99<=5ms", "p50 ms @1000",
        "p99 ms @1000");
    for (const Summary& s : summaries)
        std::printf("  %-30s %10.0f %16.0f %14.2f %14.2f\n", s.name.c_str(), s.knee, s.atGoal, s.atReference.p50,
            s.atReference.p99);
    return true;
}

bool ParseArgs(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const double value = std::atof(argv[i + 1]);
        if (name == "--seconds" && value > 0 && value <= 60)
            settings.seconds = value;
        else if (name == "--repetitions" && value >= 1 && value <= 20)
            settings.repetitions = static_cast<int>(value);
        else if (name == "--entries" && value >= 1000 && value <= 100000000)
            settings.entries = static_cast<int>(value);
        else if (name == "--sweep" && (value == 0 || value == 1))
            settings.sweep = value == 1;
        else
            return false;
    }
    return argc % 2 == 1;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArgs(argc, argv, settings)) {
        std::fprintf(stderr, "usage: %s [--seconds S] [--repetitions N] [--entries N] [--sweep 0|1]\n", argv[0]);
        return 2;
    }
    TempDir dir;
    const std::string title = WriteUnlimitedTitle(dir.path);
    auto instanceArgs = [&](const std::string& database) {
        return std::vector<std::string> { "--title", title, "--db", database, "--trusted-proxy", "127.0.0.1" };
    };
    std::unique_ptr<PostgresProcess> postgres;
    try {
        postgres = std::make_unique<PostgresProcess>(true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }


    if (settings.sweep && !SweepAll(*postgres, instanceArgs, dir.path, settings))
        return 1;

    // The board: seeded on PostgreSQL, copied to SQLite with the server's
    // own --copy-db.
    const std::string boardUrl = postgres->CreateDatabase();
    const std::string boardFile = (dir.path / "board.db").string();
    const auto seeding = SteadyClock::now();
    {
        ServerProcess migrate(instanceArgs(boardUrl)); // makes the schema
    }
    std::string errors;
    if (!Seed(boardUrl, settings.entries)
        || ServerProcess::Run({ "--title", title, "--copy-db", boardUrl, boardFile }, &errors) != 0) {
        std::fprintf(stderr, "bench: seeding the board failed %s\n", errors.c_str());
        return 1;
    }
    std::printf("\na leaderboard of %d entries (seeded and copied to SQLite in %.1f s); 100-row pages at %.0f req/s\n",
        settings.entries, std::chrono::duration<double>(SteadyClock::now() - seeding).count(), REFERENCE_RATE);
    std::printf("  %-12s %14s %14s %8s %8s\n", "engine", "start-up s", "resident MiB", "p50 ms", "p99 ms");
    for (const Board& board : { MeasureBoard("SQLite", instanceArgs(boardFile), settings),
             MeasureBoard("PostgreSQL", instanceArgs(boardUrl), settings) })
        std::printf("  %-12s %14.2f %14.1f %8.2f %8.2f\n", board.engine.c_str(), board.startSeconds,
            static_cast<double>(board.residentKiB) / 1024.0, board.page.p50, board.page.p99);
    return 0;
}
