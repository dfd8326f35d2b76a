#pragma once
// A ServerFixture with a title secret key, and calls to the Server and
// Admin endpoints signed with it.

#include <memory>
#include <optional>
#include <string>

#include "ServerFixture.h"
#include "server/storage/DatabasePool.h"

namespace tk::server::test {

// One Server or Admin call ("Server/BanUsers") on loopback `port`.
HttpReply SendOperator(int port, const std::string& path, const Json& body, const std::string& secretKey,
    const std::optional<std::string>& requestId = std::nullopt, const std::string& ticket = "");

class OperatorFixture : public ServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // `path` is "Server/Call" or "Admin/Call", signed with `key`.
    HttpReply Operate(const std::string& path, const Json& body, const std::optional<std::string>& requestId = std::nullopt);
    // A new player with a display name; its ticket.
    std::string NamedPlayer(int n, const std::string& name, std::string& playFabId);
    // The board of the title's statistic as the game reads it.
    Json Board(const std::string& ticket);

    std::unique_ptr<DatabasePool> pool; // the server's database, opened by the test
    std::string key;
    static constexpr const char* KEY_NAME = "support-desk";
};

} // namespace tk::server::test
