/*
 * Follows a typed backend call from its request to its callbacks. A call is built from an owner
 * and a request, is given callbacks and is sent; its reply then waits until DeliverReplies runs
 * the fitting callback and the final step. The fixture's tests use a scripted transport that holds
 * each exchange until the test answers it, which puts outcome and timing in the test's hands. The
 * last test goes over real HTTP to an embedded server, to see that a repeated request id is
 * credited once.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/BackendLaunch.h"
#include "platform/backend/BackendCall.h"
#include "platform/backend/CurlTransport.h"
#include "support/ScratchDir.h"
#include "support/ScriptedTransport.h"
#include "wire/Calls.h"

namespace tk::test {

using ::testing::ElementsAre;
using nlohmann::json;

namespace {

// Anything a Ref can follow stands in for the owning component.
struct Owner : Tracked { };

// The name is not ASCII, so comparing it also checks that UTF-8 text survives the trip.
const json PROFILE = { { "PlayerProfile", { { "PlayerId", "P1" }, { "TitleId", "T1" }, { "DisplayName", "민지" } } } };

} // namespace

class BackendCallFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<ScriptedTransport>();
        // Taken before ownership moves to the client; the pointer is good for as long as the
        // client lives.
        transport = owned.get();
        client = std::make_unique<BackendClient>(std::move(owned), BackendSettings { "http://backend.test", "T1" });
    }

    // Sends a profile request whose callbacks record what ran into `seen`.
    void SendProfileCall()
    {
        // The callbacks outlive this function, so they capture the fixture and no locals. All of
        // them write to one list, which lets a test check order and count in a single comparison.
        BackendCall(*owner, wire::GetPlayerProfileRequest { .playFabId = "P1" })
            .OnSuccess([this](const wire::GetPlayerProfileResult& r) {
                seen.push_back("success " + r.playerProfile.displayName.value_or("-"));
            })
            .OnError([this](const BackendError& e) {
                seen.push_back("error " + std::to_string(e.code) + " " + e.error);
            })
            .Finally([this] { seen.push_back("finally"); })
            .Send();
    }

    ScriptedTransport* transport = nullptr;
    std::unique_ptr<BackendClient> client;
    // On the heap so that a test can destroy it while a call is under way.
    std::unique_ptr<Owner> owner = std::make_unique<Owner>();
    std::vector<std::string> seen;
};

TEST_F(BackendCallFixture, SendsTheTypedRequestAndHandsOverTheDecodedResult)
{
    SendProfileCall();
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(transport->held[0].exchange.url, "http://backend.test/Client/GetPlayerProfile");
    // An exact comparison: a request field that was left unset must not appear in the body.
    EXPECT_EQ(transport->held[0].request(), json({ { "PlayFabId", "P1" } }));
    EXPECT_TRUE(transport->held[0].exchange.requestId.empty()); // reads carry no idempotency key

    transport->ReplyData(0, PROFILE);
    // The reply has arrived, but callbacks wait for DeliverReplies.
    EXPECT_TRUE(seen.empty());
    client->DeliverReplies();
    EXPECT_THAT(seen, ElementsAre("success 민지", "finally"));
}

// Every way a reply can end: the final step runs exactly once, after the
// callback that fits, and no callback runs for an owner that is gone.
TEST_F(BackendCallFixture, EveryOutcomeRunsTheFinalStepOnceAndCallbacksOnlyForALiveOwner)
{
    // Data and MalformedData are sent the same way below; the two names tell whether the payload
    // fits the result type.
    enum class Reply { Data, MalformedData, BackendError, NotJson, TransportFailure };
    struct Case {
        const char* name;
        Reply reply;
        json data;
        bool ownerGone;
        std::vector<std::string> expected;
    };
    const json noPlayerId = { { "PlayerProfile", { { "TitleId", "T1" } } } };
    // JSON that does not fit the result type ends as error 3, while a body that is not JSON, or no
    // reply, ends as error 2. The final step runs even when the owner is gone, so code placed
    // there must not rely on the owner.
    const Case cases[] = {
        { "success", Reply::Data, PROFILE, false, { "success 민지", "finally" } },
        { "success without the optional name", Reply::Data,
            { { "PlayerProfile", { { "PlayerId", "P1" }, { "TitleId", "T1" } } } }, false, { "success -", "finally" } },
        { "data missing a required field", Reply::MalformedData, noPlayerId, false, { "error 3 InvalidReply", "finally" } },
        { "data of the wrong type", Reply::MalformedData, { { "PlayerProfile", "P1" } }, false,
            { "error 3 InvalidReply", "finally" } },
        { "backend error", Reply::BackendError, {}, false, { "error 1001 AccountNotFound", "finally" } },
        { "reply that is not JSON", Reply::NotJson, {}, false, { "error 2 ConnectionError", "finally" } },
        { "no reply at all", Reply::TransportFailure, {}, false, { "error 2 ConnectionError", "finally" } },
        { "success, owner gone", Reply::Data, PROFILE, true, { "finally" } },
        { "malformed, owner gone", Reply::MalformedData, noPlayerId, true, { "finally" } },
        { "error, owner gone", Reply::BackendError, {}, true, { "finally" } },
        { "no reply, owner gone", Reply::TransportFailure, {}, true, { "finally" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have destroyed the owner.
        owner = std::make_unique<Owner>();
        seen.clear();
        SendProfileCall();
        // Destroyed after sending and before the reply, so the call is already in flight when its
        // owner goes.
        if (c.ownerGone)
            owner.reset();
        // Index 0 fits every case, because an answered exchange leaves the held list before the
        // next call is sent.
        switch (c.reply) {
        case Reply::Data:
        case Reply::MalformedData: transport->ReplyData(0, c.data); break;
        case Reply::BackendError: transport->ReplyError(0, 1001, "AccountNotFound"); break;
        case Reply::NotJson: transport->Reply(0, 502, "<html>Bad Gateway</html>"); break;
        case Reply::TransportFailure: transport->FailTransport(0); break;
        }
        client->DeliverReplies();
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(BackendCallFixture, CoinAndItemCallsCarryAKeyThatARetryReuses)
{
    // Sends five coins under the given key, or under one the call makes itself when the key is
    // empty, and returns the key that reached the transport. Nothing is answered in this test, so
    // the held list grows by one with each call and its last entry is the one just sent.
    auto add = [&](std::string key) {
        BackendCall call(*owner, wire::AddUserVirtualCurrencyRequest { { .virtualCurrency = "GD", .amount = 5 } });
        if (!key.empty())
            call.WithRequestId(std::move(key));
        std::move(call).Send();
        return transport->held.back().exchange.requestId;
    };
    std::string first = add("");
    std::string second = add("");
    EXPECT_EQ(first.size(), 32u); // 128 bits in hex
    EXPECT_NE(first, second);
    EXPECT_EQ(add(first), first);
    // The key is absent from the body; it travels beside it in the exchange.
    EXPECT_EQ(transport->held[0].request(), json({ { "VirtualCurrency", "GD" }, { "Amount", 5 } }));

    wire::PurchaseItemRequest purchase;
    purchase.itemId = "Cat";
    purchase.virtualCurrency = "GD";
    purchase.price = 100;
    BackendCall(*owner, purchase).Send();
    BackendCall(*owner, wire::SubtractUserVirtualCurrencyRequest { { .virtualCurrency = "GD", .amount = 5 } }).Send();
    // Entries 0 to 2 are the three coin calls above, so the purchase is 3 and the subtraction 4.
    EXPECT_FALSE(transport->held[3].exchange.requestId.empty());
    EXPECT_FALSE(transport->held[4].exchange.requestId.empty());
}

TEST_F(BackendCallFixture, AKeyThatCannotTravelAsAHeaderIsRefusedBeforeSending)
{
    // A line break would end the header and begin another, the second key contains a blank, and
    // the third is one character over the permitted length.
    for (std::string key : { std::string("two\r\nX-Authorization: stolen"), std::string("with blank"),
             std::string(wire::MAX_REQUEST_ID_LENGTH + 1, 'k') }) {
        seen.clear();
        BackendCall(*owner, wire::AddUserVirtualCurrencyRequest { { .virtualCurrency = "GD", .amount = 5 } })
            .WithRequestId(key)
            .OnError([this](const BackendError& e) { seen.push_back(e.error); })
            .Finally([this] { seen.push_back("finally"); })
            .Send();
        // Nothing reached the transport, yet the call still ends in the usual way: once replies
        // are delivered, the error callback runs and then the final step.
        EXPECT_TRUE(transport->held.empty());
        client->DeliverReplies();
        EXPECT_THAT(seen, ElementsAre("InvalidRequestId", "finally"));
    }
}

TEST(BackendFailureMessage, OnlyConnectionFailuresGetTheConnectionMessage)
{
    struct Case {
        int code;
        long httpStatus;
        bool connection;
    };
    // Besides the connection error code, the HTTP statuses 502, 503 and 504 select the connection
    // message. Code 1110 is listed with 504 and with 500 and gets different answers, so there the
    // status decides; 501 and 505 mark the edges of the range.
    const Case cases[] = {
        { BackendError::CONNECTION_ERROR, 0, true }, { 1123, 503, true }, { 1127, 503, true },
        { BackendError::UNKNOWN, 502, true }, { BackendError::UNKNOWN, 503, true }, { 1110, 504, true },
        { BackendError::UNKNOWN, 0, false }, { BackendError::JSON_PARSE_ERROR, 200, false }, { 1059, 400, false },
        { 1110, 500, false }, { BackendError::UNKNOWN, 501, false }, { BackendError::UNKNOWN, 505, false },
        { 1130, 429, false },
    };
    for (const Case& c : cases) {
        BackendError error;
        error.code = c.code;
        error.httpStatus = c.httpStatus;
        EXPECT_STREQ(FailureMessage(error, "other"), c.connection ? CONNECTION_BAD_MESSAGE : "other")
            << "code " << c.code << ", HTTP " << c.httpStatus;
    }
}

// Through the real transport to the embedded server: the key travels as the
// header, and a retry under it after a lost reply credits nothing twice.
TEST(BackendCallOnTheServer, ARetryUnderTheSameKeyCreditsOnce)
{
    std::string dataDir = ScratchDir("backend-call-retry");
    // Declared before the launch, so it is destroyed after it: the directory goes once the server
    // that uses it is gone, also when an assertion ends the test early.
    struct Cleanup {
        std::string dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup { dataDir };
    std::vector<std::string> errors;
    auto launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
    ASSERT_TRUE(launch && launch->embedded) << (errors.empty() ? "" : errors.front());
    BackendClient client(std::make_unique<CurlTransport>(), BackendSettings { launch->baseUrl, "TUMBLEKIN" });
    Owner owner;
    // Sends one call and delivers replies until its final step has run, giving up after 5000 waits
    // of at least a millisecond each. A failed assertion in here leaves just the lambda, so the
    // test itself goes on.
    auto await = [&](auto call) {
        bool done = false;
        // The final step follows the success callback, so a balance is already stored when done
        // turns true.
        std::move(call).Finally([&] { done = true; }).SendThrough(client);
        for (int i = 0; i < 5000 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            client.DeliverReplies();
        }
        ASSERT_TRUE(done);
    };
    wire::LoginWithCustomIdRequest login;
    login.customId = std::string(32, 'r');
    login.createAccount = true;
    await(BackendCall(owner, login));
    ASSERT_TRUE(client.HasSession());

    std::vector<int> balances;
    const std::string key = NewRequestId();
    auto add = [&](int amount, const std::string& requestId) {
        await(BackendCall(owner, wire::AddUserVirtualCurrencyRequest { { .virtualCurrency = "GD", .amount = amount } })
                  .WithRequestId(requestId)
                  .OnSuccess([&](const wire::ModifyUserVirtualCurrencyResult& r) { balances.push_back(r.balance); }));
    };
    add(40, key);
    add(40, key); // the retry
    add(2, NewRequestId());
    // From an empty account the first 40 gives 40, the retry reports 40 again instead of 80, and
    // the new key adds 2 to make 42.
    EXPECT_THAT(balances, ElementsAre(40, 40, 42));
}

} // namespace tk::test
