#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/backend/CurlTransport.h"
#include "support/HostileServer.h"

namespace tk::test {

namespace {

using Clock = std::chrono::steady_clock;

// Collects the answers that arrive on the transport's thread.
class Answers {
public:
    BackendTransport::Done For(std::string name)
    {
        return [this, name](HttpExchange done) {
            std::lock_guard lock(mutex_);
            got_[name] = std::move(done);
            changed_.notify_all();
        };
    }
    // Waits (at most `seconds`) for the answer named `name`.
    bool WaitFor(const std::string& name, int seconds)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] { return got_.count(name) != 0; });
    }
    size_t count()
    {
        std::lock_guard lock(mutex_);
        return got_.size();
    }
    HttpExchange Get(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        return got_.at(name);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, HttpExchange> got_;
};

HttpExchange To(const std::string& url)
{
    HttpExchange exchange;
    exchange.url = url;
    exchange.body = "{}";
    return exchange;
}

} // namespace

TEST(CurlTransportHostile, RepliesBeyondTheCapEndAsFailuresChunkedOrNot)
{
    constexpr size_t CAP = 1 << 20;
    HostileServer server(std::string(4 << 20, ' ')); // /Client/Large: 4 MiB, its length announced
    struct Row {
        const char* call;
        size_t cap;     // the transport's
        size_t callCap; // the exchange's own; 0: none
        size_t refusedAt;
    };
    const Row rows[] = {
        { "Endless", CAP, 0, CAP }, // chunked, no length, never ends
        { "Endless", 8 << 20, CAP, CAP },
        { "Large", CAP, 0, CAP },
        { "Large", 8 << 20, CAP, CAP },
        { "Large", CAP, 8 << 20, CAP }, // the tighter of the two
        { "Large", 8 << 20, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.call) + " with caps of " + std::to_string(row.cap) + " and "
            + std::to_string(row.callCap));
        CurlSettings settings;
        settings.maxReplyBytes = row.cap;
        Answers answers;
        CurlTransport transport(settings);
        HttpExchange exchange = To(server.Url(row.call));
        exchange.maxReplyBytes = row.callCap;
        transport.Send(std::move(exchange), answers.For("reply"));
        ASSERT_TRUE(answers.WaitFor("reply", 30));
        HttpExchange reply = answers.Get("reply");
        if (!row.refusedAt) {
            EXPECT_FALSE(reply.transportFailed) << reply.transportError;
            EXPECT_EQ(reply.replyBody.size(), size_t(4 << 20));
        } else {
            EXPECT_TRUE(reply.transportFailed);
            EXPECT_NE(reply.transportError.find("larger than " + std::to_string(row.refusedAt)), std::string::npos)
                << reply.transportError;
            EXPECT_TRUE(reply.replyBody.empty());
        }
    }
}

TEST(CurlTransportHostile, CallsRunSideBySideAndASilentServerHoldsUpNoOther)
{
    HostileServer server;
    Answers answers; // outlives the transport, which answers the silent calls as it goes
    CurlTransport transport; // the default 15 s total timeout
    for (int i = 0; i < 3; ++i)
        transport.Send(To(server.SilentUrl()), answers.For("silent " + std::to_string(i)));
    transport.Send(To(server.Url("Ok")), answers.For("ok"));
    ASSERT_TRUE(answers.WaitFor("ok", 10));
    EXPECT_EQ(answers.Get("ok").httpStatus, 200);
    EXPECT_EQ(answers.count(), 1u); // the silent three still wait
}

TEST(CurlTransportHostile, ShutdownAbortsTransfersInFlightAndAnswersThem)
{
    HostileServer server;
    Answers answers;
    CurlSettings settings;
    settings.maxReplyBytes = size_t(1) << 40;
    auto transport = std::make_unique<CurlTransport>(settings);
    transport->Send(To(server.SilentUrl()), answers.For("silent"));
    transport->Send(To(server.Url("Endless")), answers.For("endless"));
    // Both under way: the endless reply streams, the silent one waits.
    while (server.endlessBytes() < (1u << 20))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(answers.count(), 0u);

    auto start = Clock::now();
    transport.reset();
    // The silent server would hold the call for 15 s and the endless one for
    // ever; a generous bound against a loaded machine, far below both.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(answers.count(), 2u);
    for (const char* name : { "silent", "endless" }) {
        SCOPED_TRACE(name);
        HttpExchange reply = answers.Get(name);
        EXPECT_TRUE(reply.transportFailed);
        EXPECT_NE(reply.transportError.find("stopped"), std::string::npos) << reply.transportError;
    }
}

} // namespace tk::test
