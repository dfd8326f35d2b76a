// Faults under load: an instance killed, the database stopped. Clients keep
// sending each write again with its key until it is answered, as the game
// does; afterwards every account holds exactly what was answered.

#include <atomic>
#include <chrono>
#include <thread>

#include "Cluster.h"
#include "ClusterCalls.h"

namespace tk::server::test {

namespace {

constexpr int ADD = 50;
constexpr int PRICE = 100;

// One client's writes on its own account: three adds, then a purchase, and
// again, so the balance always pays. Each write is sent until it is
// answered; what the answers were and what came back when no write was
// answered are kept for the checks.
struct Writer {
    Account account;
    int answeredAdds = 0;
    int answeredPurchases = 0;
    int unanswered = 0;
    std::vector<HttpReply> refusals; // every reply that was not a success
};

void Write(int port, Writer& writer, int operations, std::atomic<int>& answered, const std::string& keyPrefix)
{
    for (int n = 0; n < operations; ++n) {
        const bool purchase = n % 4 == 3;
        const std::string key = keyPrefix + std::to_string(n);
        bool done = false;
        for (int attempt = 0; attempt < 200 && !done; ++attempt) {
            HttpReply reply = purchase
                ? Call(port, "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", PRICE }, { "StoreId", "Item" } },
                    writer.account.ticket, key)
                : Call(port, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", ADD } }, writer.account.ticket, key);
            if (reply.status == 200) {
                done = true;
                break;
            }
            writer.refusals.push_back(reply);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!done) {
            ++writer.unanswered;
            continue;
        }
        ++(purchase ? writer.answeredPurchases : writer.answeredAdds);
        ++answered;
    }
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
    std::atomic<int> answered { 0 };
    std::vector<std::thread> threads;
    for (int w = 0; w < WRITERS; ++w)
        threads.emplace_back([&, w] {
            Write(cluster.proxyPort(), writers[static_cast<size_t>(w)], OPERATIONS, answered, "kill-" + std::to_string(w) + "-");
        });
    // Kill once a good part of the writes is through, while the rest run.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < WRITERS * OPERATIONS / 4 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int beforeKill = answered;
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

} // namespace tk::server::test
