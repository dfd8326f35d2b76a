// tumblekin-server: the game's backend as a service of its own.

#include <csignal>
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "BackendServer.h"
#include "OpenFileLimit.h"
#include "OperatorCommands.h"
#include "ServerCommandLine.h"
#include "storage/DatabaseCopy.h"
#include "storage/DatabasePool.h"
#include "storage/SqliteBackup.h"
#include "Accounts.h"

using namespace tk::server;

namespace {

// The exit status for input that cannot be used: a title that does not load, a failed database
// action or a server that does not start. The command line parser and the operator's commands
// return a status of their own.
constexpr int EXIT_BAD_INPUT = 2;

// Opens the database, makes the account under the given name and prints the player id it got. A
// CallFailure keeps its text in error.message, so it has its own handler ahead of the general one.
int AddTester(const ServerCommandLine& line, const TitleConfig& title)
{
    try {
        auto pool = DatabasePool::Open(line.dbPath);
        Accounts accounts(*pool, title, Clocks::System());
        std::string id = accounts.AddTester(line.addTester);
        std::printf("tester \"%s\" is player %s\n", line.addTester.c_str(), id.c_str());
        return 0;
    } catch (const CallFailure& failure) {
        std::fprintf(stderr, "tumblekin-server: --add-tester: %s\n", failure.error.message.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblekin-server: %s\n", e.what());
    }
    return EXIT_BAD_INPUT;
}

// Opens a database that must exist already: an SQLite path that names no
// file would be made empty.
std::unique_ptr<DatabasePool> OpenExisting(const std::string& location)
{
    // With the error_code overload a path that cannot be examined counts as missing instead of
    // throwing a filesystem error. A PostgreSQL URL is no path and skips the test.
    std::error_code ec;
    if (!DatabasePool::IsPostgresUrl(location) && !std::filesystem::is_regular_file(location, ec))
        throw DatabaseError("there is no database file " + location, false);
    return DatabasePool::Open(location);
}

// Needs both entries of copyDb, the source first. Only the source goes through OpenExisting: a
// mistyped name must fail rather than be copied as an empty database, while the target may be new.
int CopyDb(const ServerCommandLine& line)
{
    try {
        auto from = OpenExisting(line.copyDb[0]);
        auto to = DatabasePool::Open(line.copyDb[1]);
        DatabaseCopy::Report report = DatabaseCopy::Run(*from, *to);
        for (const auto& [table, rows] : report.rows)
            std::printf("%-16s %10lld rows\n", table.c_str(), static_cast<long long>(rows));
        std::printf("copied and checked: every table's rows and %lld balances match\n",
            static_cast<long long>(report.balancesChecked));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblekin-server: --copy-db: %s\n", e.what());
    }
    return EXIT_BAD_INPUT;
}

// Works on the path itself and not on an open pool, so nothing in this process has the database
// open through a pool when the backup is written.
int Backup(const ServerCommandLine& line)
{
    try {
        SqliteBackup::Write(line.dbPath, line.backup);
        std::printf("backed up %s to %s\n", line.dbPath.c_str(), line.backup.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblekin-server: --backup: %s\n", e.what());
    }
    return EXIT_BAD_INPUT;
}

} // namespace

int main(int argc, char** argv)
{
    // Parse sets this when it returns nothing, so --help and a bad command line can end with
    // different statuses.
    int status = 0;
    auto line = ServerCommandLine::Parse(argc, argv, status);
    if (!line)
        return status;

    // The database actions need no title.
    if (!line->copyDb.empty())
        return CopyDb(*line);
    // The actions exclude one another by order: with both --copy-db and --backup given, only the
    // copy runs.
    if (!line->backup.empty())
        return Backup(*line);
    if (line->OperatorCommand())
        return OperatorCommands::Run(*line, stdout, stderr);

    std::vector<std::string> errors;
    auto title = TitleConfig::Load(line->titlePath, errors);
    // Every collected error is printed, one to a line, so that a single run shows all that must be
    // corrected.
    for (const auto& e : errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!title)
        return EXIT_BAD_INPUT;
    // A check ends here, before any database is opened or port bound.
    if (line->check) {
        std::printf("%s: ok\n", line->titlePath.c_str());
        return 0;
    }
    if (!line->addTester.empty())
        return AddTester(*line, *title);

    // The signals are waited for on this thread; every thread started from
    // here on inherits the mask and leaves them alone.
    sigset_t stopSignals;
    // Once blocked, a SIGINT or SIGTERM that arrives during startup stays pending until sigwait
    // takes it, instead of killing the process halfway. The mask must be set before Start, since
    // threads inherit it when they are created.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the other side has closed would otherwise end the whole process;
    // ignored, the write just fails with an error.
    std::signal(SIGPIPE, SIG_IGN);

    BackendOptions options;
    options.host = line->host;
    options.port = line->port;
    options.dbPath = line->dbPath;
    options.title = std::move(*title);
    options.webDir = line->webDir;
    std::error_code noFolder;
    if (!std::filesystem::is_directory(line->webDir, noFolder))
        std::fprintf(stderr, "tumblekin-server: %s is no folder: /console/ and /leaderboard are not served\n",
            line->webDir.c_str());
    options.tlsCert = line->tlsCert;
    options.tlsKey = line->tlsKey;
    options.workers = line->workers;
    options.trustedProxies = line->trustedProxies;
    options.http = line->http;
    // The log goes to stderr because stdout is kept for the bound address.
    options.accessLog = [](const std::string& entry) {
        std::fprintf(stderr, "%s\n", entry.c_str());
    };
    RaiseOpenFileLimit();
    std::string error;
    auto server = BackendServer::Start(std::move(options), error);
    if (!server) {
        std::fprintf(stderr, "tumblekin-server: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }
    // The address actually bound (--listen with port 0 picks one), alone on
    // stdout so that a script can read it.
    const bool v6 = line->host.find(':') != std::string::npos;
    // An IPv6 host is recognised by its colons and put in brackets, as otherwise its last group
    // could not be told from the port. The port comes from the server and not from the command
    // line, where it may be 0.
    std::printf("%s%s%s:%d\n", v6 ? "[" : "", line->host.c_str(), v6 ? "]" : "", server->port());
    // A piped stdout is buffered, and this thread sleeps next: without the flush a waiting script
    // would see nothing until the server ended.
    std::fflush(stdout);
    std::fprintf(stderr, "tumblekin-server: serving %s\n", server->BaseUrl().c_str());
    int signal = 0;
    // The signals remain blocked after this returns, so a second Ctrl+C does not cut Stop short.
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "tumblekin-server: stopping\n");
    server->Stop();
    std::fprintf(stderr, "tumblekin-server: stopped\n");
    return 0;
}
