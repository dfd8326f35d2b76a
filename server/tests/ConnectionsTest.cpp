// Connections cost no worker: thousands held open, slow senders and bodies
// that never end leave honest calls served; each part of a request has its
// deadline, and a body is refused as soon as it passes the cap.

#include <thread>

#include <httplib.h>

#include "OpenFileLimit.h"
#include "RawConnection.h"
#include "ServerFixture.h"
#include "ServerProcess.h"

namespace tk::server::test {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Promises a body of 1000 bytes. The test sends only the first 9 of them, so the server is left
// waiting for the other 991.
const std::string SLOW_BODY_HEADER = "POST /Client/AddUserVirtualCurrency HTTP/1.1\r\nHost: t\r\n"
                                     "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n";

} // namespace

// Opens all the idle and slow connections first and keeps them in vectors, so that they are still
// held while the honest client signs in and makes its calls.
TEST(Connections, TenThousandIdleAndSixteenSlowSendersLeaveAnHonestClientServed)
{
    constexpr int IDLE = 10000;
    constexpr int SLOW = 16;
    const long limit = RaiseOpenFileLimit();
    // The test needs 10000 + 16 descriptors for its connections, and 200 more are left for the
    // rest of the process: below 10216 it is skipped. A negative limit does not skip it.
    if (limit >= 0 && limit < IDLE + SLOW + 200)
        GTEST_SKIP() << "the open-file limit here is " << limit << ", too few for " << IDLE << " connections";
    TempDir dir;
    // A separate process: the server's descriptors do not count against
    // this one's limit.
    ServerProcess server({ "--title", std::string(TK_SOURCE_ASSETS_DIR) + "/title.json", "--db",
        (dir.path / "t.db").string() });
    ASSERT_NE(server.port(), 0);

    std::vector<RawConnection> idle;
    idle.reserve(IDLE);
    for (int i = 0; i < IDLE; ++i) {
        idle.emplace_back(server.port());
        ASSERT_TRUE(idle.back().open()) << "connection " << i;
    }
    std::vector<RawConnection> slow;
    for (int i = 0; i < SLOW; ++i) {
        slow.emplace_back(server.port());
        ASSERT_TRUE(slow.back().Send(SLOW_BODY_HEADER + "{\"Virtual"));
    }

    httplib::Client client("127.0.0.1", server.port());
    // Five seconds bound each wait, so a server starved by the held connections shows up as a
    // failed call and not as a test that hangs.
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    const std::string login = R"({"TitleId":"TUMBLEKIN","CustomId":")" + DeviceId(1) + R"(","CreateAccount":true})";
    auto signedIn = client.Post("/Client/LoginWithCustomID", login, "application/json");
    ASSERT_TRUE(signedIn) << httplib::to_string(signedIn.error());
    ASSERT_EQ(signedIn->status, 200) << signedIn->body;
    const std::string ticket = Json::parse(signedIn->body)["data"]["SessionTicket"];
    for (int i = 0; i < 20; ++i) {
        auto reply = client.Post("/Client/GetUserInventory", { { "X-Authorization", ticket } }, "{}", "application/json");
        ASSERT_TRUE(reply) << "call " << i << ": " << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 200);
    }
    // The server held them all the while; none was dropped to make room.
    int closed = 0;
    // ClosedNow adds one for each connection the server has ended, so the sum must stay 0 over
    // both groups.
    for (auto& connection : idle)
        closed += connection.ClosedNow();
    for (auto& connection : slow)
        closed += connection.ClosedNow();
    EXPECT_EQ(closed, 0);
}

using BodyCap = ServerFixture;

TEST_P(BodyCap, AChunkedBodyIsRefusedOnceItPassesTheCapAndNeverReadWhole)
{
    // 60 MiB, or 960 chunks of 64 KiB, if the server were to take it all.
    constexpr size_t TOTAL = 60u << 20;
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.Send("POST /Client/NoSuchCall HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n"));
    std::string reply;
    // The reply is read while the body is still being sent. Reading only afterwards could lose it,
    // as a connection cut with unread data may be reset and drop what had arrived.
    std::thread reader([&] { reply = connection.ReadReply(seconds(20)); });
    // A chunk's size is written in hexadecimal: 10000 is 65536 bytes, the 0x10000 of the data that
    // follows.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    size_t sent = 0;
    // Ends when Send fails, which is the expected way out; TOTAL only bounds a server that keeps
    // reading.
    while (sent < TOTAL && connection.Send(chunk))
        sent += 0x10000;
    // The reader thread writes reply, so it must be joined before reply is looked at.
    reader.join();
    // What the kernel buffers took before the connection was cut, far from
    // the whole body.
    EXPECT_LT(sent, TOTAL / 4);
    ASSERT_NE(reply.find("HTTP/1.1 400"), std::string::npos) << reply.substr(0, 200);
    Json body = Json::parse(reply.substr(reply.find("\r\n\r\n") + 4), nullptr, false);
    EXPECT_EQ(body.value("error", ""), "InvalidRequest");
    EXPECT_NE(body.value("errorMessage", "").find("64 KiB"), std::string::npos) << body.dump();
    EXPECT_TRUE(connection.ClosedWithin(seconds(5)));
}

// Sets short header and body deadlines of 200 ms beside an idle deadline of a minute, so a quick
// close can only come from the first two.
class Deadlines : public ServerFixture {
protected:
    void ConfigureServer(BackendOptions& options) override
    {
        options.http.idleTimeout = milliseconds(idleMs);
        options.http.headerTimeout = milliseconds(200);
        options.http.bodyTimeout = milliseconds(200);
    }
    int idleMs = 60000;
};

TEST_P(Deadlines, AHeaderOrBodyThatStopsComingClosesTheConnection)
{
    const std::string ticket = NewPlayer(1);
    // The length of 2 fits the body "{}" exactly: adding "{" leaves one byte owing, adding "{}"
    // completes the request.
    const std::string call = "POST /Client/GetUserInventory HTTP/1.1\r\nHost: t\r\nX-Authorization: " + ticket
        + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n";
    struct Case {
        const char* what;
        std::string sent;
    };
    const Case cases[] = {
        { "a header cut short", call.substr(0, 40) },
        { "a header without its blank line", call.substr(0, call.size() - 2) },
        { "a body cut short", call + "{" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.Send(c.sent));
        // Ten seconds is generous next to 200 ms yet well under the idle minute, so a slow machine
        // passes and the wrong deadline does not.
        EXPECT_TRUE(connection.ClosedWithin(seconds(10)));
    }
    // Silence before a request is the idle deadline's, here a minute: the
    // connection stays, and serves when the request comes.
    RawConnection waiting(server->port());
    // Three times the header deadline goes by in silence, which shows that it does not start
    // before the first byte of a request.
    EXPECT_FALSE(waiting.ClosedWithin(milliseconds(600)));
    ASSERT_TRUE(waiting.Send(call + "{}"));
    EXPECT_NE(waiting.ReadReply(seconds(5)).find("HTTP/1.1 200"), std::string::npos);
}

class IdleDeadline : public Deadlines {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, so that the value is in place when ConfigureServer
        // reads it for the server's options.
        idleMs = 200;
        Deadlines::SetUp();
    }
};

TEST_P(IdleDeadline, ASilentConnectionIsClosedFreshOrAfterAReply)
{
    const std::string ticket = NewPlayer(1);
    RawConnection fresh(server->port());
    EXPECT_TRUE(fresh.ClosedWithin(seconds(10)));

    RawConnection served(server->port());
    ASSERT_TRUE(served.Send("POST /Client/GetUserInventory HTTP/1.1\r\nHost: t\r\nX-Authorization: " + ticket
        + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"));
    EXPECT_NE(served.ReadReply(seconds(5)).find("HTTP/1.1 200"), std::string::npos);
    // The idle deadline applies again once a reply is out, so a kept connection does not stay open
    // for good.
    EXPECT_TRUE(served.ClosedWithin(seconds(10)));
}

TK_ON_EACH_ENGINE(BodyCap);
TK_ON_EACH_ENGINE(Deadlines);
TK_ON_EACH_ENGINE(IdleDeadline);

} // namespace tk::server::test
