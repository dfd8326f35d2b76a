// A title that started on the embedded file moves up: the database a real
// session of the game wrote is copied into PostgreSQL, and the game, signing
// in to a server on the copy, finds its account as it left it.

#include "Cluster.h"
#include "ClusterCalls.h"
#include "GameRun.h"
#include "PostgresProcess.h"

namespace tk::server::test {

TEST(Cluster, TheEmbeddedDatabaseOfAPlayedSessionCopiedToPostgresKeepsTheGamesAccount)
{
    Cluster& cluster = Cluster::Get();
    const std::filesystem::path data = cluster.dir() / "moving-up";
    // Long enough for the player to buy a character.
    GameRun first = PlayGame(data, 12000);
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_TRUE(first.report.is_object()) << first.log;
    const Json& before = first.report["online"];
    const Json purchases = first.report["menus"]["purchases"];
    ASSERT_FALSE(purchases.empty()) << first.report.dump();

    const std::string target = PostgresProcess::Shared().CreateDatabase();
    const std::string file = (data / "backend.db").string();
    std::string errors;
    ASSERT_EQ(ServerProcess::Run({ "--title", cluster.titlePath(), "--copy-db", file, target }, &errors), 0) << errors;
    // A second copy would mix two titles' players: the target is not empty now.
    EXPECT_EQ(ServerProcess::Run({ "--title", cluster.titlePath(), "--copy-db", file, target }, &errors), 2);

    ServerProcess server(cluster.InstanceArgs(target));
    ASSERT_NE(server.port(), 0);
    GameRun second = PlayGame(data, 60, { "--backend", "http://127.0.0.1:" + std::to_string(server.port()) });
    ASSERT_EQ(second.status, 0) << second.log;
    const Json& after = second.report["online"];
    EXPECT_EQ(after.value("signed_in", false), true) << second.report.dump();
    EXPECT_EQ(after.value("balance_end", -1), before.value("balance_end", -2));
    EXPECT_EQ(after.value("display_name", ""), before.value("display_name", "?"));
    EXPECT_EQ(after.value("my_best", -1), before.value("my_best", -2));

    Account account = SignIn(server.port(), DeviceIdIn(data));
    for (const Json& item : purchases) {
        EXPECT_GE(HoldingsOf(server.port(), account.ticket, item.get<std::string>()).items, 1) << item;
    }
}

} // namespace tk::server::test
