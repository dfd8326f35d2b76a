#pragma once
// A real tumblekin-server process on a fresh SQLite database for the page
// tests, with a title secret key made by its own command line, and players
// made through the Client calls as the game makes them.

#include <memory>
#include <string>

#include "ServerFixture.h"
#include "ServerProcess.h"

namespace tk::browser {

class OperatedServer {
public:
    struct Player {
        std::string customId;
        std::string playFabId;
        std::string ticket;
    };

    // Starts the server; a failure is in `error` (and port() is 0).
    OperatedServer();
    OperatedServer(const OperatedServer&) = delete;
    OperatedServer& operator=(const OperatedServer&) = delete;

    int port() const { return process_ ? process_->port() : 0; }
    std::string Url(const std::string& path) const;
    const std::string& SecretKey() const { return key_; }
    const std::string& Error() const { return error_; }

    // A new account signed in with `customId`, named `displayName`; empty
    // ids when a call was refused (the reply is in `error`).
    Player NewPlayer(const std::string& customId, const std::string& displayName);
    // The game's sign-in to an existing account.
    server::test::HttpReply SignIn(const std::string& customId);
    server::test::HttpReply Call(const std::string& call, const server::test::Json& body, const std::string& ticket);
    // A score for the title's leaderboard.
    void ReportScore(const Player& player, int score);

private:
    server::test::TempDir dir_;
    std::string key_;
    std::string error_;
    std::unique_ptr<server::test::ServerProcess> process_;
};

} // namespace tk::browser
