/*
 * Posts JSON to a server on loopback and turns the answer into an HttpReply; the secret key,
 * ticket and request id each become a header only when given. The fixture opens a second pool on
 * the running server's database, creates a key through it, and signs its operator calls with that
 * key. NamedPlayer and Board use the calls inherited from ServerFixture instead, with a player's
 * ticket.
 */
#include "OperatorFixture.h"

#include <httplib.h>

#include "server/SecretKeys.h"

namespace tk::server::test {

HttpReply SendOperator(int port, const std::string& path, const Json& body, const std::string& secretKey,
    const std::optional<std::string>& requestId, const std::string& ticket)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (!secretKey.empty())
        headers.emplace("X-SecretKey", secretKey);
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    if (requestId)
        headers.emplace("X-Request-Id", *requestId);
    auto result = client.Post(("/" + path).c_str(), headers, body.dump(), "application/json");
    HttpReply reply;
    // Without any HTTP answer, as on a refused connection or a read timeout, the caller gets a
    // default HttpReply.
    if (!result)
        return reply;
    reply.status = result->status;
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
    // throw.
    reply.body = Json::parse(result->body, nullptr, false);
    reply.retryAfter = result->get_header_value("Retry-After");
    return reply;
}

void OperatorFixture::SetUp()
{
    ServerFixture::SetUp();
    pool = DatabasePool::Open(dbPath);
    key = SecretKeys(*pool).Create(KEY_NAME, clock->load());
}

void OperatorFixture::TearDown()
{
    // The reverse of SetUp: our pool lets go of the database before the base fixture tears down.
    pool.reset();
    ServerFixture::TearDown();
}

HttpReply OperatorFixture::Operate(const std::string& path, const Json& body, const std::optional<std::string>& requestId)
{
    return SendOperator(server->port(), path, body, key, requestId);
}

std::string OperatorFixture::NamedPlayer(int n, const std::string& name, std::string& playFabId)
{
    std::string ticket = NewPlayer(n, &playFabId);
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", name } }, ticket));
    return ticket;
}

Json OperatorFixture::Board(const std::string& ticket)
{
    return Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 }, { "MaxResultsCount", 100 } },
        ticket))["Leaderboard"];
}

} // namespace tk::server::test
