// Faults under load: an instance killed, the database stopped. Clients keep
// sending each write again with its key until it is answered, as the game
// does; afterwards every account holds exactly what was answered.

#include <atomic>
#include <chrono>
#include <thread>

#include "Cluster.h"
#include "ClusterCalls.h"
#include "PostgresProcess.h"

namespace tk::server::test {

namespace {

constexpr int ADD = 50;
constexpr int PRICE = 100;

// One client's writes on its own account: three adds, then a purchase, and
// again, so the balance always pays. Each write is sent until it is
// answered, for a minute at the most; what was answered and every reply
// that was not a success are kept for the checks.
struct Writer {
    Account account;
    int answeredAdds = 0;
    int answeredPurchases = 0;
    int unanswered = 0;
    std::vector<HttpReply> refusals;
};

// What the clients have seen so far, for the test to act on.
struct Progress {
    std::atomic<int> answered { 0 };
    std::atomic<int> refused { 0 };
};

void Write(int port, Writer& writer, int operations, Progress& progress, const std::string& keyPrefix)
{
    for (int n = 0; n < operations; ++n) {
        const bool purchase = n % 4 == 3;
        const std::string key = keyPrefix + std::to_string(n);
        bool done = false;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < bound) {
            HttpReply reply = purchase
                ? Call(port, "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", PRICE }, { "StoreId", "Item" } },
                    writer.account.ticket, key)
                : Call(port, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", ADD } }, writer.account.ticket, key);
            done = reply.status == 200;
            if (!done) {
                writer.refusals.push_back(reply);
                ++progress.refused;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
        if (!done) {
            ++writer.unanswered;
            continue;
        }
        ++(purchase ? writer.answeredPurchases : writer.answeredAdds);
        ++progress.answered;
    }
}

// Waits (boundedly) until `count` says at least `target`.
bool WaitFor(const std::atomic<int>& count, int target)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count < target && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return count >= target;
}

// Every refusal a client saw: no reply at all (a connection cut), or the
// protocol's envelope, from an instance or from the proxy.
void ExpectOnlyEnvelopes(const Writer& writer)
{
    for (const HttpReply& reply : writer.refusals) {
        if (reply.status != 0) {
            EXPECT_TRUE(IsErrorEnvelope(reply)) << reply.status << " " << reply.body.dump();
        }
    }
}

void ExpectExactHoldings(int port, const Writer& writer)
{
    EXPECT_EQ(writer.unanswered, 0);
    Holdings holdings = HoldingsOf(port, writer.account.ticket, "Cat");
    EXPECT_EQ(holdings.balance, ADD * writer.answeredAdds - PRICE * writer.answeredPurchases);
    EXPECT_EQ(holdings.items, writer.answeredPurchases);
}

} // namespace

TEST(Cluster, AKillNineOfOneInstanceUnderLoadLosesNoAnsweredWriteAndRepeatsNone)
{
    Cluster& cluster = Cluster::Get();
    constexpr int WRITERS = 6;
    constexpr int OPERATIONS = 80;
    std::vector<Writer> writers(WRITERS);
    for (auto& writer : writers) {
        writer.account = SignIn(cluster.proxyPort(), cluster.NewDeviceId());
        ASSERT_FALSE(writer.account.ticket.empty());
    }
    Progress progress;
    std::vector<std::thread> threads;
    for (int w = 0; w < WRITERS; ++w)
        threads.emplace_back([&, w] {
            Write(cluster.proxyPort(), writers[static_cast<size_t>(w)], OPERATIONS, progress, "kill-" + std::to_string(w) + "-");
        });
    // Kill once a good part of the writes is through, while the rest run.
    WaitFor(progress.answered, WRITERS * OPERATIONS / 4);
    const int beforeKill = progress.answered;
    cluster.Kill9(1);
    for (auto& thread : threads)
        thread.join();
    EXPECT_LT(beforeKill, WRITERS * OPERATIONS) << "the kill came after the load";

    for (const Writer& writer : writers) {
        ExpectOnlyEnvelopes(writer);
        ExpectExactHoldings(cluster.instancePort(0), writer);
    }
    ASSERT_TRUE(cluster.Restart(1));
    // The instance that came back knows the same.
    for (const Writer& writer : writers)
        ExpectExactHoldings(cluster.instancePort(1), writer);
}

TEST(Cluster, PostgresStoppedAndStartedUnderLoadRefusesInTheEnvelopeAppliesNothingHalfAndComesBack)
{
    Cluster& cluster = Cluster::Get();
    // Half of the clients through the proxy, half straight to an instance.
    const std::vector<int> ports = { cluster.proxyPort(), cluster.instancePort(0), cluster.proxyPort(), cluster.instancePort(2) };
    constexpr int OPERATIONS = 60;
    std::vector<Writer> writers(ports.size());
    for (auto& writer : writers) {
        writer.account = SignIn(cluster.proxyPort(), cluster.NewDeviceId());
        ASSERT_FALSE(writer.account.ticket.empty());
    }
    Progress progress;
    std::vector<std::thread> threads;
    for (size_t w = 0; w < writers.size(); ++w)
        threads.emplace_back([&, w] { Write(ports[w], writers[w], OPERATIONS, progress, "outage-" + std::to_string(w) + "-"); });

    WaitFor(progress.answered, static_cast<int>(writers.size()) * OPERATIONS / 4);
    PostgresProcess& postgres = PostgresProcess::Shared();
    postgres.Stop();
    // Calls fail while it is down, the instances say so, and the proxy's
    // health checks take every one out: then the proxy refuses on its own.
    const bool refusedWhileDown = WaitFor(progress.refused, 8);
    HttpReply health = Get(cluster.instancePort(1), "/healthz");
    const bool allOut = cluster.proxy().WaitForInstancesUp(0);
    HttpReply proxyAlone = Call(cluster.proxyPort(), "GetUserInventory", Json::object(), writers[0].account.ticket);
    postgres.Start();
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(refusedWhileDown) << "no call failed while the database was down";
    EXPECT_EQ(health.status, 503);
    EXPECT_TRUE(allOut) << "the proxy kept sending to instances without a database";
    EXPECT_TRUE(IsErrorEnvelope(proxyAlone)) << proxyAlone.status << " " << proxyAlone.body.dump();
    EXPECT_EQ(proxyAlone.status, 503);

    for (const Writer& writer : writers) {
        for (const HttpReply& reply : writer.refusals) {
            EXPECT_TRUE(IsErrorEnvelope(reply)) << reply.status << " " << reply.body.dump();
            EXPECT_GE(reply.status, 500) << reply.body.dump();
        }
        ExpectExactHoldings(cluster.instancePort(1), writer);
    }
    // The health checks put every instance back by themselves.
    EXPECT_TRUE(cluster.proxy().WaitForInstancesUp(Cluster::INSTANCES));
    EXPECT_EQ(Get(cluster.instancePort(1), "/healthz").status, 200);
}

} // namespace tk::server::test
