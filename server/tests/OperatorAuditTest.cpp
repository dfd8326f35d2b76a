// The audit log of the operator's calls, the commands that make keys and
// print the log, and the deletion of a player, which leaves nothing of it
// but the log's note that it was deleted.

#include <cstdio>
#include <sstream>

#include "OperatorFixture.h"
#include "server/AuditLog.h"
#include "server/OperatorCommands.h"
#include "server/PlayerDirectory.h"

namespace tk::server::test {

using OperatorAudit = OperatorFixture;

namespace {

// What a command leaves behind: its exit status and the text it wrote to each stream.
struct Output {
    int status;
    std::string out;
    std::string err;
};

// tumblekin-server's operator commands as the command line gives them.
Output RunCommand(std::vector<std::string> args)
{
    // The name goes in before any pointer is taken, since inserting moves the strings. From then
    // on args must stay untouched, because argv points into its buffers.
    args.insert(args.begin(), "tumblekin-server");
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    int status = 0;
    // When Parse yields no command line, the status it set is the result and both texts stay
    // empty: the temporary files are opened only for Run.
    auto line = ServerCommandLine::Parse(static_cast<int>(argv.size()), argv.data(), status);
    if (!line)
        return { status, "", "" };
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    status = OperatorCommands::Run(*line, out, err);
    // Rewinding is also what allows reading after writing on one stream. The file is closed here,
    // so each can be read only once; tmpfile's files vanish on closing.
    auto read = [](std::FILE* file) {
        std::string text;
        std::rewind(file);
        // An int, because fgetc returns EOF outside the range of a byte; a char could take the
        // byte 0xFF for the end.
        for (int c; (c = std::fgetc(file)) != EOF;)
            text.push_back(static_cast<char>(c));
        std::fclose(file);
        return text;
    };
    return { status, read(out), read(err) };
}

// A closing newline adds no empty line: "a\nb\n" gives two. So the size is the number of lines
// printed, and back() is the last of them.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Six operator calls, four rows: the add, the first subtraction, the grant and the ban. The
// inventory read and the refused subtraction write none.
TEST_P(OperatorAudit, EveryChangingCallWritesOneRowAndReadsWriteNone)
{
    std::string player, other;
    NewPlayer(1, &player);
    NewPlayer(2, &other);
    Data(Operate("Server/AddUserVirtualCurrency", { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 70 } }));
    Data(Operate("Server/GetUserInventory", { { "PlayFabId", player } }));
    Data(Operate("Server/SubtractUserVirtualCurrency", { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 20 } }));
    EXPECT_EQ(Error(Operate("Server/SubtractUserVirtualCurrency",
                  { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 999 } })),
        "InsufficientFunds"); // refused: nothing changed, nothing logged
    Json grant = Data(Operate("Server/GrantItemsToUser", { { "PlayFabId", player }, { "ItemIds", { "Dog", "Unicorn" } } }));
    Json ban = Data(Operate("Admin/BanUsers", { { "Bans", { { { "PlayFabId", other }, { "Reason", "spam" } } } } }));

    DatabasePool::Lease db(*pool);
    // An empty filter returns the whole log, newest first, so entries[0] is the ban and entries[3]
    // the first add.
    auto entries = AuditLog::Read(*db, {});
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].call, "BanUsers");
    EXPECT_EQ(entries[0].playFabId, other);
    EXPECT_EQ(entries[0].change["BanId"], ban["BanData"][0]["BanId"]);
    EXPECT_EQ(entries[1].call, "GrantItemsToUser");
    // One grant of two items makes a single row, which keeps the granted and the refused ids
    // apart.
    EXPECT_EQ(entries[1].change["ItemIds"], Json::array({ "Dog" }));
    EXPECT_EQ(entries[1].change["ItemInstanceIds"][0], grant["ItemGrantResults"][0]["ItemInstanceId"]);
    EXPECT_EQ(entries[1].change["Refused"], Json::array({ "Unicorn" }));
    EXPECT_EQ(entries[2].change, (Json { { "VirtualCurrency", "GD" }, { "Before", 70 }, { "After", 50 } }));
    EXPECT_EQ(entries[3].change, (Json { { "VirtualCurrency", "GD" }, { "Before", 0 }, { "After", 70 } }));
    // The test never moves the clock, so the four rows carry the same time and their order cannot
    // come from it.
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.actor, KEY_NAME);
        EXPECT_EQ(entry.atMs, clock->load());
    }

    // The add, the subtraction and the grant; the ban was the other player's.
    AuditLog::Filter onePlayer;
    onePlayer.playFabId = player;
    EXPECT_EQ(AuditLog::Read(*db, onePlayer).size(), 3u);
    AuditLog::Filter otherKey;
    otherKey.actor = "someone-else";
    EXPECT_TRUE(AuditLog::Read(*db, otherKey).empty());
    AuditLog::Filter page;
    page.limit = 2;
    // The bound is exclusive: the page before entries[1] starts at entries[2], and with the limit
    // of two it ends at the oldest row.
    page.before = entries[1].id;
    auto older = AuditLog::Read(*db, page);
    ASSERT_EQ(older.size(), 2u);
    EXPECT_EQ(older[0].id, entries[2].id);

    // The command opens the same database while the server runs. It prints a line per row in the
    // log's order, so the grant comes first and the add, with its balance of 70, last.
    Output printed = RunCommand({ "--db", dbPath, "--audit", "--player", player });
    EXPECT_EQ(printed.status, 0) << printed.err;
    auto lines = Lines(printed.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("GrantItemsToUser"), std::string::npos);
    EXPECT_NE(lines[2].find("\"After\":70"), std::string::npos);
    EXPECT_NE(lines[2].find(KEY_NAME), std::string::npos);
}

TEST_P(OperatorAudit, TheKeyCommandsShowAKeyOnceAndNeverAgain)
{
    Output made = RunCommand({ "--db", dbPath, "--new-secret-key", "night-shift" });
    ASSERT_EQ(made.status, 0) << made.err;
    auto lines = Lines(made.out);
    // Must stop the test here: back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // The key is the last line on stdout, whatever is printed before it.
    const std::string newKey = lines.back();
    EXPECT_EQ(newKey.size(), 64u);
    std::string player;
    NewPlayer(1, &player);
    // The server was already running when the key was made, and has to accept it without a
    // restart.
    Data(SendOperator(server->port(), "Server/GetUserInventory", { { "PlayFabId", player } }, newKey));

    EXPECT_EQ(RunCommand({ "--db", dbPath, "--new-secret-key", "night-shift" }).status, 2); // the name is taken
    Output listed = RunCommand({ "--db", dbPath, "--list-secret-keys" });
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("night-shift"), std::string::npos);
    EXPECT_NE(listed.out.find(KEY_NAME), std::string::npos);
    // The list shows names only. Neither the new key nor the fixture's own may appear in it.
    EXPECT_EQ(listed.out.find(newKey), std::string::npos);
    EXPECT_EQ(listed.out.find(key), std::string::npos);

    // The first revocation takes the key away; the second finds none to revoke and exits with 2.
    EXPECT_EQ(RunCommand({ "--db", dbPath, "--revoke-secret-key", "night-shift" }).status, 0);
    EXPECT_EQ(RunCommand({ "--db", dbPath, "--revoke-secret-key", "night-shift" }).status, 2);
    // The running server accepted this key a moment ago, so an acceptance remembered past the
    // revocation would fail here.
    EXPECT_EQ(Error(SendOperator(server->port(), "Server/GetUserInventory", { { "PlayFabId", player } }, newKey)),
        "NotAuthorized");
    EXPECT_EQ(RunCommand({ "--db", dbPath, "--player", player }).status, 2); // --player without --audit
}

// The player first gets a score, coins under a request key, an item and a ban, so that the zero
// counts after the deletion are not merely tables that were empty all along.
TEST_P(OperatorAudit, DeletionLeavesNothingOfThePlayerButItsAuditEntry)
{
    std::string player, other;
    const std::string ticket = NamedPlayer(1, "Haneul", player);
    const std::string otherTicket = NamedPlayer(2, "Other", other);
    Data(Post("UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 50 } } } } }, ticket));
    Data(Post("AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 10 } }, ticket, "client-key"));
    Data(Operate("Server/GrantItemsToUser", { { "PlayFabId", player }, { "ItemIds", { "Cat" } } }));
    Data(Operate("Server/BanUsers", { { "Bans", { { { "PlayFabId", player }, { "DurationInHours", 1 } } } } }));
    // The row id has to be read before the deletion, since afterwards the player cannot be looked
    // up. The lambda ends the lease's scope before the next calls are made.
    const int64_t row = [&] {
        DatabasePool::Lease db(*pool);
        return PlayerDirectory::Find(*db, player).id;
    }();
    // The other player never reports a score, so with this one banned nobody is left to list.
    EXPECT_EQ(Board(otherTicket).size(), 0u); // banned: off the board

    Data(Operate("Admin/DeleteMasterPlayerAccount", { { "PlayFabId", player } }));

    DatabasePool::Lease db(*pool);
    // Each query takes the row id as its one parameter; players is matched by id, the others by
    // player_id. A new table that holds rows of a player belongs in this list, or what it leaves
    // behind goes unnoticed.
    for (const char* sql :
        { "SELECT COUNT(*) FROM sessions WHERE player_id = ?", "SELECT COUNT(*) FROM balances WHERE player_id = ?",
            "SELECT COUNT(*) FROM currency_added WHERE player_id = ?", "SELECT COUNT(*) FROM items WHERE player_id = ?",
            "SELECT COUNT(*) FROM statistics WHERE player_id = ?", "SELECT COUNT(*) FROM replies WHERE player_id = ?",
            "SELECT COUNT(*) FROM bans WHERE player_id = ?", "SELECT COUNT(*) FROM players WHERE id = ?" }) {
        auto count = db->Prepare(sql);
        count->Bind(1, row);
        ASSERT_TRUE(count->Step());
        EXPECT_EQ(count->Int(0), 0) << sql;
    }
    auto entries = AuditLog::Read(*db, {});
    // The grant and the ban were logged too, so the deletion also removes the player's earlier
    // entries. Its own row keeps the PlayFabId and an empty change.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].call, "DeleteMasterPlayerAccount");
    EXPECT_EQ(entries[0].playFabId, player);
    EXPECT_EQ(entries[0].change, Json::object());

    EXPECT_EQ(Error(Post("GetUserInventory", Json::object(), ticket)), "InvalidSessionTicket");
    // CreateAccount is left out on purpose: with it, this sign-in would make a new account instead
    // of failing.
    EXPECT_EQ(Error(Post("LoginWithCustomID", { { "TitleId", title.titleId }, { "CustomId", DeviceId(1) } })),
        "AccountNotFound");
    EXPECT_TRUE(PlayerDirectory::Search(*db, "Haneul").empty());
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "Haneul" } }, otherTicket)); // the name is free again
    EXPECT_EQ(Board(otherTicket).size(), 0u);
}

TEST_P(OperatorAudit, ADeletedPlayerLeavesTheBoardOfEveryInstance)
{
    std::string gone, stays;
    const std::string goneTicket = NewPlayer(1, &gone);
    const std::string ticket = NewPlayer(2, &stays);
    Data(Post("UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 90 } } } } }, goneTicket));
    Data(Post("UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 10 } } } } }, ticket));
    auto another = StartAnother();
    ASSERT_TRUE(another);
    const Json top { { "StatisticName", "rank" }, { "StartPosition", 0 } };
    // The second instance shows both players before the deletion, so what it may hold in memory is
    // already filled when the row goes.
    EXPECT_EQ(Data(PostTo(*another, "GetLeaderboard", top, ticket))["Leaderboard"].size(), 2u);

    Data(Operate("Admin/DeleteMasterPlayerAccount", { { "PlayFabId", gone } }));
    // Both instances are asked at once, with no wait: the one that handled the deletion and the
    // one that did not. The player with 10 moves up from position 1 to 0 on each, in both kinds of
    // board.
    for (auto* instance : { server.get(), another.get() }) {
        Json around = Data(PostTo(*instance, "GetLeaderboardAroundPlayer", { { "StatisticName", "rank" } }, ticket));
        ASSERT_EQ(around["Leaderboard"].size(), 1u);
        EXPECT_EQ(around["Leaderboard"][0]["PlayFabId"], stays);
        EXPECT_EQ(around["Leaderboard"][0]["Position"], 0);
        Json board = Data(PostTo(*instance, "GetLeaderboard", top, ticket));
        ASSERT_EQ(board["Leaderboard"].size(), 1u);
        EXPECT_EQ(board["Leaderboard"][0]["Position"], 0);
    }
}

TEST_P(OperatorAudit, PlayersAreFoundByIdOrByAPartOfTheirName)
{
    std::string minji, minho, other;
    NamedPlayer(1, "Minji", minji);
    NamedPlayer(2, "MINHO_99", minho);
    NamedPlayer(3, "Sora", other);
    DatabasePool::Lease db(*pool);
    // Reduces a search to the display names in the order found, with an empty string for a player
    // without one.
    auto names = [&](const std::string& text) {
        std::vector<std::string> found;
        for (const auto& player : PlayerDirectory::Search(*db, text))
            found.push_back(player.displayName.value_or(""));
        return found;
    };
    // MINHO_99 comes first although Minji was created earlier, so the order is not that of
    // creation.
    EXPECT_EQ(names("min"), (std::vector<std::string> { "MINHO_99", "Minji" })); // folded case
    EXPECT_EQ(names("o_9"), (std::vector<std::string> { "MINHO_99" }));
    EXPECT_TRUE(names("%").empty()); // a wildcard is a character
    // As a LIKE wildcard the underscore would match any character and find all three players;
    // taken literally it is in one name only.
    EXPECT_EQ(names("_"), (std::vector<std::string> { "MINHO_99" }));
    // A whole PlayFabId finds its player as well, through the same search.
    EXPECT_EQ(names(other), (std::vector<std::string> { "Sora" }));
    EXPECT_TRUE(names("nobody").empty());
}

TK_ON_EACH_ENGINE(OperatorAudit);

} // namespace tk::server::test
