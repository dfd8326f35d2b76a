// Writes that meet on different instances at the same moment: the database
// decides, so each rule holds as it does on one.

#include <latch>
#include <thread>

#include "Cluster.h"
#include "ClusterCalls.h"

namespace tk::server::test {

namespace {

// A reply a client sends again with the same key: no reply, a server
// fault, or a conflict the server gave up retrying.
bool WorthRepeating(const HttpReply& reply)
{
    return reply.status == 0 || reply.status >= 500 || reply.body.value("error", "") == "ConcurrentEditError";
}

// Each try sends the same request id, so a try that took effect but lost its reply is answered
// again instead of being applied twice. Tries follow each other without a pause. After 20 of them
// the last reply is returned as it is, even a failed one, so the caller has to check its status.
HttpReply CallUntilAnswered(int port, const std::string& call, const Json& body, const std::string& ticket,
    const std::string& requestId)
{
    HttpReply reply;
    for (int attempt = 0; attempt < 20; ++attempt) {
        reply = Call(port, call, body, ticket, requestId);
        if (!WorthRepeating(reply))
            break;
    }
    return reply;
}

} // namespace

// The balance of 300 pays for exactly three of the sixteen purchases. Each racer has its own
// request id, so the server sees sixteen separate purchases and not repeats of one, and only the
// check of the balance can hold them back.
TEST(Cluster, SixteenPurchasesRacingAcrossInstancesGrantOnlyWhatTheBalancePays)
{
    Cluster& cluster = Cluster::Get();
    Account player = SignIn(cluster.instancePort(0), cluster.NewDeviceId());
    ASSERT_EQ(Call(cluster.instancePort(0), "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 300 } }, player.ticket)
                  .status,
        200);

    constexpr int RACERS = 16;
    std::vector<HttpReply> replies(RACERS);
    // Holds every racer until the last one arrives, so the calls leave together. Without it the
    // early threads could finish before the late ones exist, and nothing would race.
    std::latch start(RACERS);
    std::vector<std::thread> racers;
    for (int r = 0; r < RACERS; ++r)
        racers.emplace_back([&, r] {
            start.arrive_and_wait();
            // Each thread writes only its own slot of a vector sized beforehand, so no lock is
            // needed. Racers are dealt out in turn: with three instances, racers 0, 3, 6, 9, 12
            // and 15 meet on instance 0.
            replies[static_cast<size_t>(r)] = CallUntilAnswered(cluster.instancePort(r % Cluster::INSTANCES), "PurchaseItem",
                BUY_CAT, player.ticket, "race-buy-" + std::to_string(r));
        });
    // The replies may be read only after every thread has ended.
    for (auto& racer : racers)
        racer.join();

    int granted = 0;
    for (const HttpReply& reply : replies) {
        if (reply.status == 200) {
            ++granted;
        } else {
            // Lack of coins is the one refusal accepted. A racer still getting conflicts or server
            // faults after its last try fails here too.
            EXPECT_EQ(reply.body.value("error", ""), "InsufficientFunds") << reply.body.dump();
        }
    }
    EXPECT_EQ(granted, 3);
    // The stored state must agree with the replies: three items and nothing left of the 300 means
    // no purchase was paid without its item or granted without its price.
    Holdings holdings = HoldingsOf(cluster.instancePort(1), player.ticket, "Cat");
    EXPECT_EQ(holdings.balance, 0);
    EXPECT_EQ(holdings.items, 3);
}

TEST(Cluster, OneRequestIdSentToTwoInstancesAtOnceIsCreditedOnce)
{
    Cluster& cluster = Cluster::Get();
    Account player = SignIn(cluster.instancePort(0), cluster.NewDeviceId());
    constexpr int ROUNDS = 12;
    constexpr int AMOUNT = 7;
    const Json add = { { "VirtualCurrency", "GD" }, { "Amount", AMOUNT } };
    // A fresh key each round makes each round one new credit, sent twice. The balance grows by 7 a
    // round: 7 after round 0, 14 after round 1, 84 after the twelfth.
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string key = "twice-" + std::to_string(round);
        HttpReply replies[2];
        std::latch start(2);
        std::thread other([&] {
            start.arrive_and_wait();
            replies[1] = CallUntilAnswered(cluster.instancePort(1), "AddUserVirtualCurrency", add, player.ticket, key);
        });
        // This thread is the second party the latch waits for, so both sends start together.
        start.arrive_and_wait();
        replies[0] = CallUntilAnswered(cluster.instancePort(0), "AddUserVirtualCurrency", add, player.ticket, key);
        other.join();
        // The later one answers with the first one's reply.
        ASSERT_EQ(replies[0].status, 200) << replies[0].body.dump();
        ASSERT_EQ(replies[1].status, 200) << replies[1].body.dump();
        // Equal data alone would not rule out a double credit, so the next check ties the balance
        // to the number of rounds.
        EXPECT_EQ(replies[0].body["data"], replies[1].body["data"]);
        EXPECT_EQ(replies[0].body["data"].value("Balance", -1), AMOUNT * (round + 1));
    }
    // Instance 2 took none of the credits, so the 84 it reports must come from the shared
    // database.
    EXPECT_EQ(HoldingsOf(cluster.instancePort(2), player.ticket, "Cat").balance, AMOUNT * ROUNDS);

    // The key with another body, on a third instance: refused, nothing added.
    HttpReply changed = Call(cluster.instancePort(2), "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 900 } },
        player.ticket, "twice-0");
    // "twice-0" was first used with an amount of 7. The balance is read again from another
    // instance to show that the 900 was not added anywhere.
    EXPECT_TRUE(IsErrorEnvelope(changed)) << changed.body.dump();
    EXPECT_EQ(HoldingsOf(cluster.instancePort(0), player.ticket, "Cat").balance, AMOUNT * ROUNDS);
}

TEST(Cluster, AScoreAnsweredByOneInstanceIsOnTheBoardReadFromAnother)
{
    Cluster& cluster = Cluster::Get();
    Account player = SignIn(cluster.instancePort(0), cluster.NewDeviceId());
    // The reader is the instance after the writer, wrapping round: with three, round 2 writes on 2
    // and reads on 0. The score rises by one each round, so a reader that is one write behind
    // shows the previous round's score and fails.
    for (int round = 0; round < 30; ++round) {
        const int writer = round % Cluster::INSTANCES;
        const int reader = (round + 1) % Cluster::INSTANCES;
        const int score = 500000 + round;
        ASSERT_EQ(Call(cluster.instancePort(writer), "UpdatePlayerStatistics",
                      { { "Statistics", { { { "StatisticName", "rank" }, { "Value", score } } } } }, player.ticket)
                      .status,
            200);
        HttpReply around = Call(cluster.instancePort(reader), "GetLeaderboardAroundPlayer",
            { { "StatisticName", "rank" }, { "MaxResultsCount", 1 } }, player.ticket);
        const Json& board = around.body["data"]["Leaderboard"];
        ASSERT_EQ(board.size(), 1u) << "written on " << writer << ", read on " << reader << ": " << around.body.dump();
        EXPECT_EQ(board[0].value("StatValue", -1), score) << "written on " << writer << ", read on " << reader;
        // The position from the first call is used as the start of a one-entry page, so both calls
        // must rank the player at the same place.
        HttpReply page = Call(cluster.instancePort(reader), "GetLeaderboard",
            { { "StatisticName", "rank" }, { "StartPosition", board[0].value("Position", 0) }, { "MaxResultsCount", 1 } },
            player.ticket);
        EXPECT_EQ(page.body["data"]["Leaderboard"][0].value("PlayFabId", ""), player.playFabId) << page.body.dump();
    }
}

} // namespace tk::server::test
