// Session tickets: random, stored only as a hash, refused when forged,
// missing or past their time.

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "server/Secrets.h"

namespace tk::server::test {

using Sessions = ServerFixture;

TEST_F(Sessions, TicketsAreRefusedWhenMissingForgedOrExpired)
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

TEST_F(Sessions, TheDatabaseNeverHoldsATicketItself)
{
    const std::string ticket = NewPlayer(1);
    StopServer(); // everything checkpointed and closed
    std::ostringstream bytes;
    for (const char* suffix : { "", "-wal" }) {
        std::ifstream in(dbPath + suffix, std::ios::binary);
        bytes << in.rdbuf();
    }
    const std::string all = bytes.str();
    EXPECT_EQ(all.find(ticket), std::string::npos);
    EXPECT_NE(all.find(Secrets::Sha256Hex(ticket)), std::string::npos);
}

} // namespace tk::server::test
