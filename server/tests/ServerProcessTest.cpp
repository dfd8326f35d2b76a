// The executable: --check and bad command lines answer with exit statuses,
// --add-tester makes the name login work, and a kill -9 in the middle of
// writes loses nothing that was acknowledged, on either storage engine.

#include <atomic>
#include <fstream>
#include <thread>

#include <httplib.h>
#include <sqlite3.h>

#include "PostgresProcess.h"
#include "ServerFixture.h"
#include "ServerProcess.h"

namespace tk::server::test {

namespace {

Json ShippedTitleJson()
{
    // Read anew on each call, so one case's edits do not reach the next.
    std::ifstream in(std::string(TK_SOURCE_ASSETS_DIR) + "/title.json");
    return Json::parse(in);
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text)
{
    std::string path = (dir.path / name).string();
    // The temporary stream closes at the end of this statement, so the text is flushed before a
    // child process opens the file. An existing file of that name is overwritten.
    std::ofstream(path) << text;
    return path;
}

Json Call(int port, const std::string& call, const Json& body, const std::string& ticket = "")
{
    // A client per call shares nothing between threads, which the writers of the kill test depend
    // on.
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    auto reply = client.Post(("/Client/" + call).c_str(), headers, body.dump(), "application/json");
    // No reply gives null and an unreadable one a discarded value; neither is an object, so
    // callers can test for that.
    return reply ? Json::parse(reply->body, nullptr, false) : Json();
}

} // namespace

TEST(ServerProcess, CheckAnswersZeroForAGoodTitleAndTwoNamingTheField)
{
    TempDir dir;
    struct Case {
        const char* what;
        Json::json_pointer pointer;
        Json value;
        const char* message; // nullptr: valid
    };
    // Each case sets one field of the shipped title. The expected message is the pointer in dotted
    // form, with array positions in brackets: /stores/0/items/0/itemId becomes
    // stores[0].items[0].itemId. The price case goes one level deeper, to the currency key inside
    // the new object.
    const Case cases[] = {
        { "the shipped title", Json::json_pointer("/titleId"), "TUMBLEKIN", nullptr },
        { "an aggregation", Json::json_pointer("/statistics/0/aggregation"), "Highest", "statistics[0].aggregation" },
        { "a store item", Json::json_pointer("/stores/0/items/0/itemId"), "Unicorn", "stores[0].items[0].itemId" },
        { "a price currency", Json::json_pointer("/catalog/0/prices"), { { "ZZ", 5 } }, "catalog[0].prices.ZZ" },
        { "a call", Json::json_pointer("/allowedClientCalls/0"), "DeleteEverything", "allowedClientCalls[0]" },
        { "a balance", Json::json_pointer("/currencies/0/initialBalance"), -1, "currencies[0].initialBalance" },
        { "a limit", Json::json_pointer("/limits/displayNameMinLength"), 30, "limits.displayNameMinLength" },
        { "a title id", Json::json_pointer("/titleId"), 12, "titleId" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json title = ShippedTitleJson();
        title[c.pointer] = c.value;
        std::string errors;
        int status = ServerProcess::Run({ "--check", "--title", Write(dir, "title.json", title.dump()) }, &errors);
        // The exit status is 2 for a refused title and 0 for a good one.
        EXPECT_EQ(status, c.message ? 2 : 0) << errors;
        if (c.message) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        }
    }
    std::string errors;
    // The text stops after the colon, so this fails in parsing, before any field can be checked.
    EXPECT_EQ(ServerProcess::Run({ "--check", "--title", Write(dir, "broken.json", "{\"titleId\":") }, &errors), 2);
    EXPECT_NE(errors.find("not valid JSON"), std::string::npos) << errors;
    EXPECT_EQ(ServerProcess::Run({ "--check", "--title", (dir.path / "missing.json").string() }, &errors), 2);
}

TEST(ServerProcess, BadCommandLinesExitWithTwo)
{
    TempDir dir;
    const std::string title = std::string(TK_SOURCE_ASSETS_DIR) + "/title.json";
    const std::string db = (dir.path / "t.db").string();
    // Among these, 99999 is above the highest TCP port, 65535, one line gives a certificate
    // without its key, another passes the title file as both, and the tester's name holds a
    // control character. Run waits for the exit without a timeout, so a line the server accepted
    // and kept serving on would hang the loop below.
    const std::vector<std::vector<std::string>> lines = {
        { "--title", title }, // no database
        { "--title", title, "--db", db, "--listen", "localhost" },
        { "--title", title, "--db", db, "--listen", "127.0.0.1:99999" },
        { "--title", title, "--db", db, "--tls-cert", title },
        { "--title", title, "--db", db, "--tls-cert", title, "--tls-key", title, "--listen", "127.0.0.1:0" },
        { "--title", title, "--db", (dir.path / "no" / "such" / "dir.db").string(), "--listen", "127.0.0.1:0" },
        { "--title", title, "--db", db, "--add-tester", "a\x01" },
        { "--title", title, "--db", db, "--listen", "127.0.0.1:0", "--trusted-proxy", "10.0.0.0/8,proxy.example" },
        { "--title", title, "--db", db, "--listen", "127.0.0.1:0", "--idle-timeout", "0" },
        { "--title", title, "--db", db, "--listen", "127.0.0.1:0", "--header-timeout", "soon" },
        { "--frobnicate" },
    };
    for (const auto& line : lines) {
        std::string errors;
        EXPECT_EQ(ServerProcess::Run(line, &errors), 2) << line.back() << ": " << errors;
        EXPECT_FALSE(errors.empty());
    }
}

TEST(ServerProcess, AnOperatorsTesterSignsInByName)
{
    TempDir dir;
    const std::string title = std::string(TK_SOURCE_ASSETS_DIR) + "/title.json";
    const std::string db = (dir.path / "t.db").string();
    // Status 0 shows that --add-tester does its work and exits instead of serving, so the server
    // below starts on a database that already holds the account.
    ASSERT_EQ(ServerProcess::Run({ "--title", title, "--db", db, "--add-tester", "민지" }), 0);
    ServerProcess server({ "--title", title, "--db", db });
    ASSERT_NE(server.port(), 0);
    Json login = Call(server.port(), "LoginWithCustomID", { { "TitleId", "TUMBLEKIN" }, { "CustomId", "민지" } });
    // NewlyCreated being false shows the login found the account added above. On a refused login
    // the lookups yield null, which is unequal to false, so the check fails and prints the reply.
    EXPECT_EQ(login["data"]["NewlyCreated"], false) << login.dump();
    // A client cannot make such an account itself.
    Json made = Call(server.port(), "LoginWithCustomID", { { "TitleId", "TUMBLEKIN" }, { "CustomId", "준호" }, { "CreateAccount", true } });
    EXPECT_EQ(made.value("error", ""), "InvalidParams") << made.dump();
}

// Not a ServerFixture, whose server runs inside the test program: a kill -9 needs a process of its
// own.
class ServerProcessKill : public ::testing::TestWithParam<Engine> { };

TEST_P(ServerProcessKill, AKillNineLosesNoAcknowledgedWrite)
{
    TempDir dir;
    Json title = ShippedTitleJson();
    // The writers stop at the first refusal, so the rate limits and the daily cap are raised far
    // beyond what they can reach; otherwise a limit could end them before the kill.
    title["limits"]["ticketRequestsPerSecond"] = 1000000;
    title["limits"]["ticketRequestBurst"] = 1000000;
    title["limits"]["addressRequestsPerSecond"] = 1000000;
    title["limits"]["addressRequestBurst"] = 1000000;
    title["limits"]["currencyAddPerDay"] = INT32_TOP;
    const std::string titlePath = Write(dir, "title.json", title.dump());
    const std::string db = NewDatabase(GetParam(), dir);
    const Json device = { { "TitleId", "TUMBLEKIN" }, { "CustomId", DeviceId(1) }, { "CreateAccount", true } };

    auto server = std::make_unique<ServerProcess>(std::vector<std::string> { "--title", titlePath, "--db", db });
    ASSERT_NE(server->port(), 0);
    // The writers use this copy and not the `server` object, which this thread kills while they
    // run.
    const int port = server->port();
    const std::string ticket = Call(port, "LoginWithCustomID", device)["data"].value("SessionTicket", "");
    ASSERT_FALSE(ticket.empty());

    constexpr int WRITERS = 4;
    // Goes up only after a reply with data has arrived, so it counts what the server has
    // confirmed, not what was sent.
    std::atomic<int> acknowledged { 0 };
    std::atomic<int> writing { WRITERS };
    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w)
        writers.emplace_back([&] {
            // Needs no stop flag: once the server is killed, calls get no reply and the loop ends.
            for (;;) {
                Json reply = Call(port, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 1 } }, ticket);
                if (!reply.is_object() || !reply.contains("data"))
                    break;
                ++acknowledged;
            }
            --writing;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for 300 confirmed writes, but gives up early when a writer has stopped or 30 seconds
    // have passed.
    while (acknowledged < 300 && writing == WRITERS && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Has to be checked before the kill, which makes all the writers stop.
    EXPECT_EQ(writing.load(), WRITERS) << "a write was refused before the kill";
    // Also waits for the child to end, so the old process no longer has the database open when it
    // is inspected and reopened.
    server->Kill9();
    // Joining first makes the count final. It also has to come before the ASSERT lines below: an
    // early return would destroy running threads, which terminates the program.
    for (auto& writer : writers)
        writer.join();

    if (GetParam() == Engine::Sqlite) {
        // Opens the file directly, before a new server does, so the check sees what the kill left
        // behind.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        std::string integrity;
        // SQLite answers with the single row "ok" when it finds no damage; otherwise the callback
        // joins the problem rows, and the comparison prints them.
        sqlite3_exec(raw, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0; }, &integrity, nullptr);
        sqlite3_close(raw);
        EXPECT_EQ(integrity, "ok");
    }

    // Same title file and database, but the port is a new ephemeral one, so the calls below ask
    // the new server for it. Kill9 has cleared the old object's pid, so destroying it here signals
    // nothing.
    server = std::make_unique<ServerProcess>(std::vector<std::string> { "--title", titlePath, "--db", db });
    ASSERT_NE(server->port(), 0);
    const std::string again = Call(server->port(), "LoginWithCustomID", device)["data"].value("SessionTicket", "");
    // Signs in with the same device id, so this is the balance of the account the writers paid
    // into.
    int balance = Call(server->port(), "GetUserInventory", Json::object(), again)["data"]["VirtualCurrency"]["GD"];
    // Every acknowledged add is there; at most the one each writer had in
    // flight may have been committed without its reply getting out.
    EXPECT_GE(balance, acknowledged.load());
    // With 300 confirmed adds and four writers the balance may be 300 to 304. Both bounds take the
    // account to have started with no GD.
    EXPECT_LE(balance, acknowledged.load() + WRITERS);
    // Stops the server first, so it is no longer using the database when that is dropped.
    server.reset();
    if (GetParam() == Engine::Postgres)
        PostgresProcess::Shared().DropDatabase(db);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerProcessKill, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

} // namespace tk::server::test
