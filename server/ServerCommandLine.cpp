/*
 * Turns the program's arguments into a ServerCommandLine, or into an exit status when there is
 * nothing to run. Parse binds each option to a field that already holds its default, lets CLI11
 * fill them in, and then checks what a single option cannot express: the form of the address,
 * which options need or exclude each other, and the proxy list. The two path functions look for
 * installed files relative to the running executable.
 */
#include "ServerCommandLine.h"

#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "TrustedProxies.h"
#include "storage/DatabasePool.h"

namespace tk::server {

namespace {

double Seconds(Milliseconds ms)
{
    return static_cast<double>(ms.count()) / 1000.0;
}

Milliseconds FromSeconds(double seconds)
{
    // The half rounds to the nearest millisecond. 1.005 * 1000.0 comes out just below 1005 in
    // floating point and would be cut to 1004 without it.
    return Milliseconds(static_cast<int64_t>(seconds * 1000.0 + 0.5));
}

} // namespace

std::string ServerCommandLine::DefaultTitlePath()
{
    std::error_code ec;
    // On Linux this link leads to the running binary, so the result does not depend on the working
    // directory. With the error_code form a failure sets `ec` instead of throwing.
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    // Two levels up from the binary: /opt/game/bin/server gives /opt/game/assets/title.json.
    std::filesystem::path beside = exe.parent_path().parent_path() / "assets" / "title.json";
    if (!ec && std::filesystem::exists(beside, ec))
        return beside.string();
    // Relative to the working directory, for when nothing was found beside the binary.
    return "assets/title.json";
}

std::string ServerCommandLine::DefaultWebDir()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    // Two layouts are tried in order, server/console and then share/tumblekin/console, and the
    // first that is a directory wins.
    if (!ec)
        for (const auto& beside : { exe.parent_path().parent_path() / "server" / "console",
                 exe.parent_path().parent_path() / "share" / "tumblekin" / "console" })
            if (std::filesystem::is_directory(beside, ec))
                return beside.string();
    return "server/console";
}

bool ServerCommandLine::SplitListen(const std::string& text, std::string& host, int& port)
{
    // The last colon splits the text, because an IPv6 host has colons of its own: "[::1]:8443"
    // gives "::1" and 8443.
    size_t colon = text.rfind(':');
    // Host and port must both be there. The colon and the port may take 6 characters at most, so
    // the port has up to five digits and `value` below cannot pass 99999, well within an int.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6)
        return false;
    host = text.substr(0, colon);
    if (host.front() == '[') {
        // A host that opens a bracket must close it and have something inside, so "[]" is refused.
        if (host.back() != ']' || host.size() < 3)
            return false;
        host = host.substr(1, host.size() - 2);
    }
    int value = 0;
    for (char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 65535)
        return false;
    // `port` is set only on success, whereas `host` may already have changed when the answer is
    // false.
    port = value;
    return true;
}

std::optional<ServerCommandLine> ServerCommandLine::Parse(int argc, char** argv, int& exitStatus)
{
    ServerCommandLine o;
    // Composed from the defaults so that the help shows them; SplitListen takes it apart again
    // after parsing.
    std::string listen = o.host + ":" + std::to_string(o.port);
    CLI::App cli { "tumblekin-server: the game's backend (PlayFab Client API subset)" };
    cli.add_option("--listen", listen, "address and port to serve on, ADDR:PORT")->capture_default_str();
    // The option is kept so that its count can tell later whether --db was given.
    auto* db = cli.add_option("--db", o.dbPath,
        "the database: an SQLite file (made when missing) or a postgresql://USER@HOST:PORT/NAME URL");
    cli.add_option("--title", o.titlePath, "the title configuration")->capture_default_str();
    cli.add_option("--web-dir", o.webDir, "the folder of the web console's and the public leaderboard's files")
        ->capture_default_str();
    cli.add_option("--tls-cert", o.tlsCert, "PEM certificate: serve HTTPS");
    cli.add_option("--tls-key", o.tlsKey, "PEM private key of the certificate");
    cli.add_option("--add-tester", o.addTester, "create a tester account for the typed-name login, then exit");
    // Takes exactly two values, FROM and then TO.
    cli.add_option("--copy-db", o.copyDb,
           "copy every table of the database FROM into the empty database TO (files or URLs), check it, then exit")
        ->expected(2);
    cli.add_option("--backup", o.backup, "write a consistent copy of the SQLite --db file to FILE (a new file), then exit");
    cli.add_flag("--check", o.check, "check the title configuration, then exit 0 (valid) or 2");
    cli.add_option("--new-secret-key", o.newSecretKey,
        "make a title secret key named NAME for the Server and Admin calls, print it once, then exit");
    cli.add_option("--revoke-secret-key", o.revokeSecretKey, "revoke the title secret key named NAME, then exit");
    cli.add_flag("--list-secret-keys", o.listSecretKeys, "list the title secret keys' names and creation times, then exit");
    cli.add_flag("--audit", o.audit, "print the operator's audit log, newest first, then exit");
    auto* player = cli.add_option("--player", o.auditPlayer, "with --audit: only the rows of the player with this PlayFabId");
    cli.add_option("--workers", o.workers, "worker threads")->check(CLI::Range(1, 256))->capture_default_str();
    cli.add_option("--trusted-proxy", o.trustedProxies,
           "a proxy (ADDR or ADDR/BITS; repeat or separate with commas) whose X-Forwarded-For names the client")
        ->delimiter(',');
    // The timeouts are read as seconds in local doubles and written back to o.http after parsing.
    // The lower bound of 0.001 is one millisecond, so none of them can round to zero.
    double idle = Seconds(o.http.idleTimeout), header = Seconds(o.http.headerTimeout), body = Seconds(o.http.bodyTimeout);
    cli.add_option("--idle-timeout", idle, "seconds a connection may wait with no request under way")
        ->check(CLI::Range(0.001, 86400.0))->capture_default_str();
    cli.add_option("--header-timeout", header, "seconds from a request's first byte to the end of its header")
        ->check(CLI::Range(0.001, 3600.0))->capture_default_str();
    cli.add_option("--body-timeout", body, "seconds from the end of a request's header to the end of its body")
        ->check(CLI::Range(0.001, 3600.0))->capture_default_str();
    try {
        // CallForHelp derives from ParseError, so it has to be caught first, or asking for help
        // would end with status 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitStatus = cli.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // exit prints the message; its own code is dropped so that a bad command line ends with 2
        // whichever way it is wrong.
        cli.exit(e);
        exitStatus = 2;
        return std::nullopt;
    }
    auto fail = [&](const char* message) {
        std::fprintf(stderr, "tumblekin-server: %s\n", message);
        exitStatus = 2;
        return std::nullopt;
    };
    o.http.idleTimeout = FromSeconds(idle);
    o.http.headerTimeout = FromSeconds(header);
    o.http.bodyTimeout = FromSeconds(body);
    if (!SplitListen(listen, o.host, o.port))
        return fail("--listen takes ADDR:PORT, e.g. 127.0.0.1:8443");
    // Only --check and --copy-db do without --db, the latter because it names both of its
    // databases itself.
    if (!o.check && o.copyDb.empty() && db->count() == 0)
        return fail("--db PATH is needed to serve, to add a tester, to back up, for the keys and for the audit log");
    if (player->count() && !o.audit)
        return fail("--player goes with --audit");
    // Each condition counts as 0 or 1, so a sum above 1 means that two or more of these commands
    // were asked for.
    if ((!o.newSecretKey.empty()) + (!o.revokeSecretKey.empty()) + o.listSecretKeys + o.audit > 1)
        return fail("give one of --new-secret-key, --revoke-secret-key, --list-secret-keys and --audit at a time");
    if (!o.backup.empty() && DatabasePool::IsPostgresUrl(o.dbPath))
        return fail("--backup copies an SQLite file; back a PostgreSQL database up with PostgreSQL's own tools");
    // Unequal emptiness means that one of the pair is missing; both absent is accepted.
    if (o.tlsCert.empty() != o.tlsKey.empty())
        return fail("HTTPS needs both --tls-cert and --tls-key");
    std::string proxyError;
    // Parsed here just to refuse a bad entry before anything starts. The result is not kept; `o`
    // carries the texts on.
    if (!TrustedProxies::Parse(o.trustedProxies, proxyError))
        return fail(proxyError.c_str());
    exitStatus = 0;
    return o;
}

} // namespace tk::server
