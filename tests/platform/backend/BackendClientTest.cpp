/*
 * Checks how the backend client turns calls into HTTP exchanges and replies into callbacks,
 * covering the session ticket, delivery order, error codes, nesting depth and waiting. A scripted
 * transport holds each call until the test answers it by index; an answered call leaves the list,
 * so the ones behind it move down. Callbacks run in DeliverReplies, not when a reply arrives. One
 * test runs the curl transport against a local HTTP server instead.
 */
#include <gmock/gmock.h>

#include <future>
#include <thread>

#include <httplib.h>

#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "platform/core/JsonReader.h"
#include "support/ScriptedTransport.h"

namespace tk::test {

using ::testing::ElementsAre;
using nlohmann::json;

class BackendClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<ScriptedTransport>();
        transport = owned.get();
        client = std::make_unique<BackendClient>(std::move(owned), BackendSettings { "http://backend.test", "T1" });
    }
    // Owned by the client, so it must not be used once a test has reset the client.
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<BackendClient> client;
};

TEST_F(BackendClientFixture, LoginCarriesTitleIdThenLaterCallsCarryTheTicket)
{
    std::vector<std::string> seen;
    client->Call("LoginWithCustomID", { { "CustomId", "minji" } },
        [&](const json& data) { seen.push_back("login " + data["PlayFabId"].get<std::string>()); }, nullptr);
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(transport->held[0].exchange.url, "http://backend.test/Client/LoginWithCustomID");
    EXPECT_EQ(transport->held[0].request()["TitleId"], "T1");
    EXPECT_TRUE(transport->held[0].exchange.sessionTicket.empty());

    transport->ReplyData(0, { { "PlayFabId", "P1" }, { "SessionTicket", "secret-ticket" }, { "NewlyCreated", false } });
    EXPECT_TRUE(seen.empty()); // nothing runs before the main thread delivers
    client->DeliverReplies();
    EXPECT_THAT(seen, ElementsAre("login P1"));

    // The test passes no ticket: the client kept the one from the login reply. The login has left
    // the held list, so this call is at index 0 again.
    client->Call("GetUserInventory", json::object(), nullptr, nullptr);
    EXPECT_EQ(transport->held[0].exchange.sessionTicket, "secret-ticket");
    EXPECT_FALSE(transport->held[0].request().contains("TitleId"));
}

TEST_F(BackendClientFixture, RepliesRunInFinishingOrderAndBrokenRepliesAreErrors)
{
    std::vector<std::string> seen;
    // Makes the success and error callbacks for one call. The name is copied because they run long
    // after this returns, while the list is shared by reference.
    auto record = [&](const std::string& name) {
        return std::make_pair([&, name](const json&) { seen.push_back(name + " ok"); },
            [&, name](const BackendError& e) { seen.push_back(name + " error " + std::to_string(e.code)); });
    };
    const char* names[] = { "a", "b", "c", "d", "e", "f" };
    for (const char* name : names) {
        auto [ok, bad] = record(name);
        client->Call(name, json::object(), ok, bad);
    }
    // The list starts as a b c d e f. Taking 5 and then 3 removes f and d and leaves a b c e, so
    // index 0 then stands for a, b, c and e in turn.
    transport->ReplyError(5, 1059, "InsufficientFunds");                // f
    transport->Reply(3, 200, "<html>not json</html>");                  // d
    transport->ReplyData(0, json::object());                            // a
    transport->FailTransport(0);                                        // b
    // Readable JSON without data is error 1, unlike the unreadable bodies of d and e, which are
    // error 2.
    transport->Reply(0, 200, R"({"code": 200, "status": "OK"})");      // c: no data
    transport->Reply(0, 502, "");                                       // e
    client->DeliverReplies();
    EXPECT_THAT(seen, ElementsAre("f error 1059", "d error 2", "a ok", "b error 2", "c error 1", "e error 2"));
    // Failed calls count as finished too.
    EXPECT_EQ(client->inFlight(), 0u);
}

// A reply is read with its nesting bounded: data nested to the reader's
// bound arrives whole, one level more (or a megabyte of brackets) is refused
// as a connection error before its levels are built.
TEST_F(BackendClientFixture, DeeplyNestedRepliesAreRefusedAsTheyAreRead)
{
    // The envelope's object holds "data", which holds `levels` objects.
    auto deep = [](size_t levels) {
        // Built from the inside out: two levels give {"k":{"k":1}} as the data.
        std::string inner = "1";
        for (size_t i = 0; i < levels; ++i)
            inner = R"({"k":)" + inner + "}";
        return R"({"code":200,"status":"OK","data":)" + inner + "}";
    };
    const size_t bound = JsonReader::MAX_DEPTH;
    struct Case {
        std::string body;
        bool delivered;
    };
    // The envelope is a level of its own, so bound - 1 levels of data reach the bound exactly and
    // one more goes past it.
    const Case cases[] = {
        { deep(bound - 1), true },
        { deep(bound), false },
        { R"({"code":200,"status":"OK","data":{"Items":)" + std::string(1 << 19, '[') + std::string(1 << 19, ']') + "}}",
            false },
    };
    for (const Case& c : cases) {
        // Shortened, since one of the bodies is a megabyte long.
        SCOPED_TRACE(c.body.substr(0, 60));
        // Stays null unless the success callback runs, which is how a refused reply is told from a
        // delivered one.
        json delivered;
        int code = 0;
        client->Call("GetUserInventory", json::object(), [&](const json& data) { delivered = data; },
            [&](const BackendError& e) { code = e.code; });
        transport->Reply(transport->held.size() - 1, 200, c.body);
        client->DeliverReplies();
        if (c.delivered) {
            // The plain parser reads the same text as a reference, so data cut short at some depth
            // would show as a difference.
            EXPECT_EQ(delivered, json::parse(c.body)["data"]);
        } else {
            EXPECT_TRUE(delivered.is_null());
            EXPECT_EQ(code, BackendError::CONNECTION_ERROR);
        }
    }
}

TEST_F(BackendClientFixture, LoginWithoutTicketIsRefusedAndNoBackendFailsAsConnectionError)
{
    BackendError got;
    // The reply below is a success that lacks the session ticket. The client has to turn it into
    // an error, so the success callback must not run.
    client->Call("LoginWithCustomID", json::object(), [](const json&) { FAIL(); }, [&](const BackendError& e) { got = e; });
    transport->ReplyData(0, { { "PlayFabId", "P1" } });
    client->DeliverReplies();
    EXPECT_EQ(got.code, BackendError::JSON_PARSE_ERROR);
    EXPECT_FALSE(client->HasSession());

    client.reset();
    // The test never answers this transport, so the failure has to come from the client itself.
    // Even then it is reported through DeliverReplies.
    BackendClient offline(std::make_unique<ScriptedTransport>(), BackendSettings {});
    bool failed = false;
    offline.Call("GetUserInventory", json::object(), nullptr, [&](const BackendError& e) {
        failed = e.IsConnectionProblem();
    });
    offline.DeliverReplies();
    EXPECT_TRUE(failed);
}

TEST(CurlTransport, RealLoopbackReplyAndRefusedConnection)
{
    httplib::Server server;
    std::string seenAuth;
    server.Post("/Client/GetUserInventory", [&](const httplib::Request& req, httplib::Response& res) {
        seenAuth = req.get_header_value("X-Authorization");
        res.set_content(R"({"code":200,"status":"OK","data":{"VirtualCurrency":{"GD":7}}})", "application/json");
    });
    // Binding first makes the port known before the server runs. Listening blocks until stop is
    // called, so it gets a thread of its own.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    CurlTransport transport;
    std::promise<HttpExchange> answered;
    HttpExchange request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/Client/GetUserInventory";
    request.body = "{}";
    request.sessionTicket = "t-1";
    // The answer comes through a callback, so a promise carries it back and get() waits for it.
    // The handler has stored seenAuth by the time the reply is here.
    transport.Send(request, [&](HttpExchange done) { answered.set_value(std::move(done)); });
    HttpExchange reply = answered.get_future().get();
    EXPECT_FALSE(reply.transportFailed) << reply.transportError;
    EXPECT_EQ(reply.httpStatus, 200);
    EXPECT_EQ(json::parse(reply.replyBody)["data"]["VirtualCurrency"]["GD"], 7);
    EXPECT_EQ(seenAuth, "t-1");

    // Stop comes before join, because the thread ends only when listening does. With the listener
    // gone, the same request to the same port is refused, and the transport reports that as a
    // failed exchange rather than leaving the call unanswered.
    server.stop();
    serving.join();
    std::promise<HttpExchange> refused;
    transport.Send(request, [&](HttpExchange done) { refused.set_value(std::move(done)); });
    EXPECT_TRUE(refused.get_future().get().transportFailed);
}

} // namespace tk::test

namespace tk::test {

TEST_F(BackendClientFixture, WaitingUntilAnsweredPutsTheRepliesInTheOrderOfTheirRequests)
{
    std::vector<std::string> seen;
    // The name is captured by value: the loop variable is gone when the callbacks run, but the
    // literal it points to stays.
    for (const char* name : { "a", "b", "c" })
        client->Call(name, json::object(), [&seen, name](const json&) { seen.push_back(name); }, nullptr);
    transport->ReplyData(2, json::object()); // c
    // With c taken out, a is at index 0; once a is answered, b moves there.
    transport->ReplyData(0, json::object()); // a
    // One still held: the wait gives up, and what came stays as it came.
    EXPECT_FALSE(client->WaitUntilAnswered(0.01));
    transport->ReplyData(0, json::object()); // b
    // The replies came as c, a, b. With none outstanding, the successful wait sorts them by
    // request before they are delivered; without it they would run in the order they came.
    EXPECT_TRUE(client->WaitUntilAnswered(0.01));
    client->DeliverReplies();
    EXPECT_THAT(seen, ElementsAre("a", "b", "c"));
    EXPECT_TRUE(client->WaitUntilAnswered(0)); // nothing in flight
}

} // namespace tk::test
