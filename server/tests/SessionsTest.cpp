// Session tickets: random, stored only as a hash, refused when forged,
// missing or past their time.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PostgresProcess.h"
#include "ServerFixture.h"
#include "server/Secrets.h"

namespace tk::server::test {

using Sessions = ServerFixture;

TEST_P(Sessions, TicketsAreRefusedWhenMissingForgedOrExpired)
{
    const std::string ticket = NewPlayer(1);
    ASSERT_EQ(ticket.size(), 64u);
    EXPECT_NE(ticket, NewPlayer(2));
    Data(Post("GetUserInventory", Json::object(), ticket));

    struct Case {
        std::string ticket;
        const char* error;
    };
    const Case cases[] = {
        { "", "NotAuthenticated" },
        { Secrets::RandomHex(32), "InvalidSessionTicket" }, // well formed, never issued
        { ticket.substr(0, 63) + (ticket[63] == '0' ? "1" : "0"), "InvalidSessionTicket" },
        { "not a ticket at all", "InvalidSessionTicket" },
    };
    for (const Case& c : cases) {
        HttpReply reply = Post("GetUserInventory", Json::object(), c.ticket);
        EXPECT_EQ(reply.status, 401) << c.ticket;
        EXPECT_EQ(Error(reply), c.error) << c.ticket;
    }

    AdvanceClock(24 * Clocks::HOUR_MS - 1000);
    Data(Post("GetUserInventory", Json::object(), ticket));
    AdvanceClock(2000);
    HttpReply expired = Post("GetUserInventory", Json::object(), ticket);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(Error(expired), "InvalidSessionTicket");
    // Signing in again gives a fresh day.
    Data(Post("GetUserInventory", Json::object(), NewPlayer(1)));
}

TEST_P(Sessions, TheDatabaseNeverHoldsATicketItself)
{
    const std::string ticket = NewPlayer(1);
    StopServer(); // everything checkpointed and closed
    // Every byte the engine keeps: the file and its log, or the whole data
    // directory of the PostgreSQL server once its log is flushed.
    std::vector<std::string> files;
    if (GetParam() == Engine::Postgres) {
        PostgresProcess::Shared().Checkpoint();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(PostgresProcess::Shared().dir() + "/data"))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    } else {
        files = { dbPath, dbPath + "-wal" };
    }
    std::string all;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(all.find(ticket), std::string::npos);
    EXPECT_NE(all.find(Secrets::Sha256Hex(ticket)), std::string::npos);
}

TK_ON_EACH_ENGINE(Sessions);

} // namespace tk::server::test
