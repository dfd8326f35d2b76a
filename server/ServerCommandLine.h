#pragma once
// The command line of tumblekin-server.

#include <optional>
#include <string>
#include <vector>

#include "HttpLimits.h"

namespace tk::server {

struct ServerCommandLine {
    // The shipped title of the assets beside the program (the folder "assets"
    // next to the one that holds it, where the game finds its own); when
    // there is none, "assets/title.json" of the working folder.
    static std::string DefaultTitlePath();
    // The web pages' files the same way: "server/console" beside the
    // program's folder (a source tree's build folder) or
    // "share/tumblekin/console" beside it (an installed program); when
    // neither exists, "server/console" of the working folder.
    static std::string DefaultWebDir();

    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dbPath;
    std::string titlePath = DefaultTitlePath();
    // The web console's and the public leaderboard's files.
    std::string webDir = DefaultWebDir();
    std::string tlsCert;
    std::string tlsKey;
    std::string addTester;
    std::vector<std::string> copyDb; // FROM TO
    std::string backup;
    bool check = false;
    std::string newSecretKey; // NAME
    std::string revokeSecretKey; // NAME
    bool listSecretKeys = false;
    bool audit = false;
    std::string auditPlayer; // with --audit: one player's rows
    // Whether one of the operator's commands (keys, audit) was asked for.
    bool OperatorCommand() const { return !newSecretKey.empty() || !revokeSecretKey.empty() || listSecretKeys || audit; }
    size_t workers = 16;
    std::vector<std::string> trustedProxies;
    HttpLimits http;

    // Nothing (with the exit status) for --help or a bad command line.
    static std::optional<ServerCommandLine> Parse(int argc, char** argv, int& exitStatus);
    // "ADDR:PORT" or "[IPv6]:PORT"; false when it is neither.
    static bool SplitListen(const std::string& text, std::string& host, int& port);
};

} // namespace tk::server
