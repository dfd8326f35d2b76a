/*
 * Runs LaunchBackend for real: it starts the embedded server on a scratch data directory, talks to
 * it over HTTP and checks the replies, the files and the messages to the player. CallThrough turns
 * the client's callbacks into one Outcome by pumping replies until one arrives. The tests that
 * touch coins log in first, with the same device id, so the account they find tells whether the
 * database was kept. The launch object owns the server and must outlive the calls meant to
 * succeed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <fstream>
#include <thread>

#include <httplib.h>

#include "app/Application.h"
#include "app/BackendLaunch.h"
#include "server/BackendServer.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "platform/l10n/Localization.h"
#include "platform/os/DeviceId.h"
#include "platform/os/Toasts.h"
#include "support/FolderSnapshot.h"
#include "support/ScratchDir.h"

namespace tk::test {

using nlohmann::json;
namespace fs = std::filesystem;
using app::BackendLaunch;

namespace {

std::string FreshDir(const std::string& name)
{
    return ScratchDir("backend-launch-" + name);
}

// If done is still false after a call, no reply came in time; a failure the client reported has
// done set and ok clear.
struct Outcome {
    bool done = false;
    bool ok = false;
    json data;
    BackendError error;
};

// One call through the game's own client, its replies pumped as the frame
// loop would.
Outcome CallThrough(BackendClient& client, const std::string& call, json body)
{
    Outcome outcome;
    client.Call(call, std::move(body),
        [&](const json& data) { outcome = { true, true, data, {} }; },
        [&](const BackendError& e) { outcome = { true, false, {}, e }; });
    // Limits the wait to ten seconds, so a lost reply fails the caller's check instead of hanging
    // the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!outcome.done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        client.DeliverReplies();
    }
    return outcome;
}

// A second login with this id reaches the same account if the database still has it; otherwise
// CreateAccount makes a new one.
const json DEVICE_LOGIN = { { "CustomId", "0123456789abcdef0123456789abcdef" }, { "CreateAccount", true } };

// Makes a database the way the game does: an account with coins.
void MakeDatabaseWithCoins(const std::string& dataDir)
{
    std::vector<std::string> errors;
    // An empty first argument asks for the embedded server. The launch is local, so the server has
    // stopped by the time the caller damages the file.
    auto launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
    ASSERT_TRUE(launch && launch->embedded);
    BackendClient client(std::make_unique<CurlTransport>(), BackendSettings { launch->baseUrl, "TUMBLEKIN" });
    ASSERT_TRUE(CallThrough(client, "LoginWithCustomID", DEVICE_LOGIN).ok);
    // Twenty payments of 7 make 140, the balance a database that was kept must show later.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(CallThrough(client, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 7 } }).ok);
}

// The entries of `dir` whose names begin with `prefix`.
std::vector<fs::path> Named(const std::string& dir, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path());
    // Directory iteration has no defined order. Once sorted, a name comes before longer names that
    // begin with it, so the moved database precedes its own -wal file.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

// Whatever is wrong with the database file, the game keeps it aside as it
// was, tells the player, and plays on a new one; the device id is untouched,
// so signing in makes the same account anew. A sound database stays. Either
// way the database is the player's alone.
TEST(BackendLaunch, ADamagedDatabaseIsKeptAsideAndTheGamePlaysOnANewOne)
{
    // One way to prepare the database file. The damaged flag selects the expected outcome: set
    // aside, with a new account, no coins and a toast, or kept with none of these.
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const fs::path& db)> damage;
        bool damaged;
    };
    const Case cases[] = {
        // An older game left its database readable to all.
        { "sound", [](const std::string&, const fs::path& db) { fs::permissions(db, fs::perms(0644)); }, false },
        { "cut short", [](const std::string&, const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2); }, true },
        { "cut to its header", [](const std::string&, const fs::path& db) { fs::resize_file(db, 100); }, true },
        { "bad header",
            [](const std::string&, const fs::path& db) {
                // Opening for both reading and writing keeps the rest of the file; an output
                // stream alone would truncate it.
                std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
                file.write("no database here", 16);
                // The journal belongs to the old database, so it has to move aside with it and not
                // stay beside the new one.
                std::ofstream(db.string() + "-wal", std::ios::binary) << "a journal of the old file";
            },
            true },
        { "a folder",
            [](const std::string&, const fs::path& db) {
                // The file has to go first, because a folder cannot take a name that is in use.
                fs::remove(db);
                fs::create_directory(db);
                std::ofstream(db / "inside") << "kept";
            },
            true },
        { "a link",
            [](const std::string& dir, const fs::path& db) {
                // The real database moves beside the directory, leaving only a link under the
                // expected name.
                fs::rename(db, dir + "-elsewhere.db");
                fs::create_symlink(dir + "-elsewhere.db", db);
            },
            true },
    };
    // Fixes the toast's text, so that the comparison at the end does not depend on the shipped
    // translations.
    Localization::Set("en", { { "database_damaged", "saved data was damaged" } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = FreshDir("damaged");
        const fs::path db = fs::path(dir) / app::EMBEDDED_DATABASE;
        MakeDatabaseWithCoins(dir);
        std::ofstream(fs::path(dir) / DeviceId::FILE_NAME) << DEVICE_LOGIN["CustomId"].get<std::string>() << "\n";
        c.damage(dir, db);
        // Taken after the damage and before the launch, so it records exactly what the launch will
        // find.
        auto before = FolderSnapshot(dir);
        // Drops toasts left over from earlier, so that the later call returns only those of this
        // launch.
        Toasts::TakePending();

        std::vector<std::string> errors;
        auto launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dir, errors);
        ASSERT_TRUE(launch && launch->embedded);
        BackendClient client(std::make_unique<CurlTransport>(), BackendSettings { launch->baseUrl, "TUMBLEKIN" });
        Outcome login = CallThrough(client, "LoginWithCustomID", DEVICE_LOGIN);
        ASSERT_TRUE(login.ok) << login.error.errorMessage;
        // A new database knows no account, so the login creates one; a sound database must
        // recognise the old one.
        EXPECT_EQ(login.data["NewlyCreated"].get<bool>(), c.damaged);
        EXPECT_EQ(CallThrough(client, "GetUserInventory", json::object()).data["VirtualCurrency"]["GD"], c.damaged ? 0 : 140);

        auto after = FolderSnapshot(dir);
        EXPECT_EQ(after[DeviceId::FILE_NAME], before[DeviceId::FILE_NAME]);
        std::vector<fs::path> aside = Named(dir, std::string(app::EMBEDDED_DATABASE) + ".corrupt-");
        std::vector<std::string> toasts = Toasts::TakePending();
        struct stat info {};
        // Unlike stat, lstat does not follow links, so a link left in place fails the regular-file
        // check even if its target is a regular file.
        ASSERT_EQ(::lstat(db.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The sound case began at 0644, so the launch has to tighten an existing file as well as
        // create new ones with 0600.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        if (!c.damaged) {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(toasts.empty());
            continue;
        }
        // Has to stop the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(aside.empty());
        // The damaged file and whatever it held, exactly as they were.
        std::string asideName = aside.front().filename().string();
        for (auto& [name, content] : before)
            if (name.starts_with(app::EMBEDDED_DATABASE)) {
                // Swaps the database's name for the aside name and keeps the ending: a -wal file
                // must be found as the aside name plus -wal.
                std::string moved = asideName + name.substr(std::strlen(app::EMBEDDED_DATABASE));
                EXPECT_EQ(after[moved], content) << name << " as " << moved;
            }
        EXPECT_EQ(toasts, std::vector<std::string> { "saved data was damaged" });
    }
}

TEST(BackendLaunch, TheEmbeddedServerAnswersTheGamesClientOnLoopbackAndStopsWithTheGame)
{
    std::string dataDir = FreshDir("embedded");
    std::vector<std::string> errors;
    auto launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
    ASSERT_TRUE(launch && launch->embedded) << (errors.empty() ? "" : errors.front());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(launch->baseUrl.rfind("http://127.0.0.1:", 0), 0u) << launch->baseUrl;
    EXPECT_TRUE(fs::exists(fs::path(dataDir) / app::EMBEDDED_DATABASE));

    // Copied because the launch is gone when the address is tried again below.
    const std::string baseUrl = launch->baseUrl;
    {
        // The inner block ends this client before its server is stopped.
        BackendClient client(std::make_unique<CurlTransport>(), BackendSettings { baseUrl, "TUMBLEKIN" });
        Outcome login = CallThrough(client, "LoginWithCustomID", DEVICE_LOGIN);
        ASSERT_TRUE(login.ok) << login.error.errorMessage;
        EXPECT_TRUE(login.data["NewlyCreated"].get<bool>());
        Outcome inventory = CallThrough(client, "GetUserInventory", json::object());
        ASSERT_TRUE(inventory.ok) << inventory.error.errorMessage;
        EXPECT_EQ(inventory.data["VirtualCurrency"]["GD"], 0);
    }
    // Destroying the launch has to stop the server as well, so the same address must then refuse a
    // new client.
    launch.reset();
    BackendClient after(std::make_unique<CurlTransport>(), BackendSettings { baseUrl, "TUMBLEKIN" });
    Outcome refused = CallThrough(after, "LoginWithCustomID", DEVICE_LOGIN);
    // Tells a reported connection failure from a timeout in CallThrough, which would leave ok
    // false too.
    ASSERT_TRUE(refused.done);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.IsConnectionProblem());
}

TEST(BackendLaunch, TwoGamesOnOneDataDirectoryShareTheDatabaseSafely)
{
    std::string dataDir = FreshDir("shared");
    std::vector<std::string> errors;
    // Both servers stay up together, each on its own port, over one database file.
    auto first = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
    auto second = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir, errors);
    ASSERT_TRUE(first && first->embedded && second && second->embedded);

    // The game has one client at a time, so the two games' writes go through
    // plain HTTP clients here.
    auto addCoins = [](const BackendLaunch& game, int times) {
        httplib::Client http("127.0.0.1", game.embedded->port());
        json login = DEVICE_LOGIN;
        login["TitleId"] = "TUMBLEKIN";
        auto reply = http.Post("/Client/LoginWithCustomID", login.dump(), "application/json");
        // A failed login just adds no coins; the total checked at the end then falls short.
        if (!reply)
            return;
        // The ticket from the login reply goes with each payment to name the session it belongs
        // to.
        httplib::Headers ticket { { "X-Authorization", json::parse(reply->body)["data"]["SessionTicket"] } };
        for (int i = 0; i < times; ++i)
            http.Post("/Client/AddUserVirtualCurrency", ticket, R"({"VirtualCurrency":"GD","Amount":1})", "application/json");
    };
    std::thread a([&] { addCoins(*first, 25); });
    std::thread b([&] { addCoins(*second, 25); });
    // Both threads must finish before the balance is read, or payments could still be under way.
    a.join();
    b.join();

    BackendClient client(std::make_unique<CurlTransport>(), BackendSettings { second->baseUrl, "TUMBLEKIN" });
    ASSERT_TRUE(CallThrough(client, "LoginWithCustomID", DEVICE_LOGIN).ok);
    // 25 coins from each game make 50, read through the second server alone, so it must also see
    // what the first one wrote.
    EXPECT_EQ(CallThrough(client, "GetUserInventory", json::object()).data["VirtualCurrency"]["GD"], 50);
}

TEST(BackendLaunch, NoneAndAUrlStartNothingAndABrokenTitleIsABrokenInstallation)
{
    std::vector<std::string> errors;
    // This choice is a successful launch without a server or an address, which differs from the
    // empty result of a failure.
    auto none = app::LaunchBackend("none", TK_SOURCE_ASSETS_DIR, FreshDir("none"), errors);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->embedded);
    EXPECT_TRUE(none->baseUrl.empty());
    auto remote = app::LaunchBackend("https://backend.example", TK_SOURCE_ASSETS_DIR, FreshDir("remote"), errors);
    ASSERT_TRUE(remote);
    EXPECT_FALSE(remote->embedded);
    EXPECT_EQ(remote->baseUrl, "https://backend.example");

    std::string assets = FreshDir("broken-assets");
    // The title file is valid JSON, but its titleId is a number where a string is required.
    std::ofstream(assets + "/title.json") << R"({"titleId": 5})";
    EXPECT_FALSE(app::LaunchBackend("", assets, FreshDir("broken"), errors));
    bool named = false;
    // Searches the whole list, because the earlier launches in this test wrote to the same one.
    for (const auto& e : errors)
        named = named || e.find("title.json: titleId must be a string") != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(errors);
}

} // namespace tk::test
