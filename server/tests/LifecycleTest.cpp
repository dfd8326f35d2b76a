// The executable's life as an operator and a proxy see it: the address it
// serves on stdout, /healthz, HTTPS, and a SIGTERM that lets the call under
// way finish before exiting 0.

#include <csignal>
#include <fstream>
#include <thread>

#include <httplib.h>
#include <sqlite3.h>

#include "PostgresProcess.h"
#include "RawConnection.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "TestCertificate.h"

namespace tk::server::test {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string TITLE = std::string(TK_SOURCE_ASSETS_DIR) + "/title.json";

std::string SignIn(int port, int device)
{
    httplib::Client client("127.0.0.1", port);
    auto reply = client.Post("/Client/LoginWithCustomID",
        Json({ { "TitleId", "TUMBLEKIN" }, { "CustomId", DeviceId(device) }, { "CreateAccount", true } }).dump(),
        "application/json");
    return reply ? Json::parse(reply->body, nullptr, false)["data"].value("SessionTicket", "") : "";
}

} // namespace

TEST(Lifecycle, HealthAnswersWhileTheDatabaseDoes)
{
    TempDir dir;
    ServerProcess server({ "--title", TITLE, "--db", (dir.path / "t.db").string() });
    ASSERT_NE(server.port(), 0) << "no address on stdout";
    httplib::Client client("127.0.0.1", server.port());
    auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Json::parse(health->body, nullptr, false).value("status", ""), "ok") << health->body;
    // HEAD asks the same: the length of the body, and not the body.
    RawConnection head(server.port());
    ASSERT_TRUE(head.Send("HEAD /healthz HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
    std::string reply = head.ReadToEnd(seconds(5));
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("Content-Length: " + std::to_string(health->body.size())), std::string::npos) << reply;
    EXPECT_EQ(reply.find("\r\n\r\n") + 4, reply.size()) << reply;
    // Anything else there is no call.
    auto posted = client.Post("/healthz", "{}", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 404);
}

using Health = ServerFixture;

TEST_P(Health, FailsWhileTheDatabaseIsDownAndRecoversByItself)
{
    httplib::Client client("127.0.0.1", server->port());
    auto status = [&] {
        auto reply = client.Get("/healthz");
        return reply ? reply->status : 0;
    };
    EXPECT_EQ(status(), 200);
    PostgresProcess::Shared().Stop();
    EXPECT_EQ(status(), 503);
    PostgresProcess::Shared().Start();
    EXPECT_EQ(status(), 200);
}

INSTANTIATE_TEST_SUITE_P(Engines, Health, ::testing::Values(Engine::Postgres), EngineName);

TEST(Lifecycle, HttpsServesTheCalls)
{
    TempDir dir;
    const std::string cert = (dir.path / "cert.pem").string(), key = (dir.path / "key.pem").string();
    WriteCertificate(cert, key);
    ServerProcess server({ "--title", TITLE, "--db", (dir.path / "t.db").string(), "--tls-cert", cert, "--tls-key", key });
    ASSERT_NE(server.port(), 0);
    httplib::SSLClient client("127.0.0.1", server.port());
    client.enable_server_certificate_verification(false);
    auto login = client.Post("/Client/LoginWithCustomID",
        Json({ { "TitleId", "TUMBLEKIN" }, { "CustomId", DeviceId(1) }, { "CreateAccount", true } }).dump(), "application/json");
    ASSERT_TRUE(login) << httplib::to_string(login.error());
    EXPECT_EQ(login->status, 200) << login->body;
    // Plain HTTP to it is no request.
    RawConnection plain(server.port());
    ASSERT_TRUE(plain.Send("GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(plain.ReadReply(seconds(5)).find("HTTP/1.1 200"), std::string::npos);
}

TEST(Lifecycle, SigtermFinishesTheCallUnderWayThenExitsZero)
{
    TempDir dir;
    const std::string db = (dir.path / "t.db").string();
    ServerProcess server({ "--title", TITLE, "--db", db });
    ASSERT_NE(server.port(), 0);
    const std::string ticket = SignIn(server.port(), 1);
    ASSERT_FALSE(ticket.empty());

    // Holding the write lock keeps the server's next write waiting.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    RawConnection idle(server.port());
    RawConnection call(server.port());
    const std::string body = R"({"VirtualCurrency":"GD","Amount":5})";
    ASSERT_TRUE(call.Send("POST /Client/AddUserVirtualCurrency HTTP/1.1\r\nHost: t\r\nX-Authorization: " + ticket
        + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    // Reads still go on beside the held lock: the server has the call.
    ASSERT_EQ(httplib::Client("127.0.0.1", server.port()).Get("/healthz")->status, 200);

    server.Signal(SIGTERM);
    // It stops accepting and lets the idle connection go at once...
    bool refused = false;
    for (auto until = std::chrono::steady_clock::now() + seconds(4); !refused && std::chrono::steady_clock::now() < until;)
        refused = !RawConnection(server.port()).open();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(idle.ClosedWithin(seconds(4)));
    // ...while the call waits for the lock; once it has it, the reply comes.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    std::string reply = call.ReadReply(seconds(10));
    EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"Balance\":5"), std::string::npos) << reply;
    EXPECT_EQ(server.Wait(), 0);
}

} // namespace tk::server::test
