// Sign-in ids are the accounts' credentials: the database keeps only their
// hashes. A database written before that is hashed in place when it is
// opened, and every account stays reachable with its id.

#include "PostgresProcess.h"
#include "ServerFixture.h"
#include "storage/DatabasePool.h"
#include "storage/PostgresDatabase.h"
#include "storage/Schema.h"
#include "storage/SqliteDatabase.h"

namespace tk::server::test {

namespace {

// The last schema that kept the ids in the clear.
constexpr int PLAIN_ID_VERSION = 3;

struct OldAccount {
    std::string customId;
    std::string playFabId;
    int64_t balance;
};

std::unique_ptr<Database> Connect(Engine engine, const std::string& path)
{
    if (engine == Engine::Sqlite)
        return std::make_unique<SqliteDatabase>(path);
    return std::make_unique<PostgresDatabase>(path);
}

// A database as the build before the hashes wrote it, with its statements.
void WriteOldDatabase(Engine engine, const std::string& path, const std::vector<OldAccount>& accounts)
{
    auto db = Connect(engine, path);
    if (engine == Engine::Postgres)
        db->Execute("CREATE TABLE schema_version (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL)");
    db->Execute("BEGIN");
    for (int version = 0; version < PLAIN_ID_VERSION; ++version)
        Schema::Migrate(*db, version);
    for (const OldAccount& account : accounts) {
        auto insert = db->Prepare("INSERT INTO players (playfab_id, custom_id, is_tester, created_ms) VALUES (?, ?, ?, ?) "
                                  "RETURNING id");
        insert->Bind(1, account.playFabId).Bind(2, account.customId).Bind(3, 0).Bind(4, 1000);
        ASSERT_TRUE(insert->Step());
        const int64_t id = insert->Int(0);
        insert->Reset();
        db->Prepare("INSERT INTO balances (player_id, currency, amount) VALUES (?, ?, ?)")
            ->Bind(1, id)
            .Bind(2, "GD")
            .Bind(3, account.balance)
            .Run();
    }
    db->Execute(engine == Engine::Sqlite ? "PRAGMA user_version = 3"
                                         : "INSERT INTO schema_version (id, version) VALUES (1, 3)");
    db->Execute("COMMIT");
}

std::vector<std::string> StoredIds(const std::string& path)
{
    std::vector<std::string> stored;
    auto pool = DatabasePool::Open(path);
    pool->Run([&](Database& db) {
        auto all = db.Prepare("SELECT custom_id_hash FROM players ORDER BY id");
        while (all->Step())
            stored.push_back(all->Text(0));
    });
    return stored;
}

} // namespace

using SignInIds = ServerFixture;

TEST_P(SignInIds, AnOldDatabaseIsHashedInPlaceAndEveryAccountSignsInAsBefore)
{
    StopServer();
    if (GetParam() == Engine::Postgres)
        PostgresProcess::Shared().DropDatabase(dbPath);
    dbPath = NewDatabase(GetParam(), dir);
    const std::string device = "0123456789abcdef0123456789abcdef";
    // The second id is the first one's hash, and sorts after it: a
    // migration that hashed the rows one by one, in the order of their
    // rows or of their ids, would collide with it.
    ASSERT_GT(Schema::SignInIdHash(device), device);
    const std::vector<OldAccount> accounts = {
        { device, "AAAA1111BBBB2222", 321 },
        { Schema::SignInIdHash(device), "CCCC3333DDDD4444", 17 },
        { DeviceId(2), "EEEE5555FFFF6666", 0 },
    };
    ASSERT_NO_FATAL_FAILURE(WriteOldDatabase(GetParam(), dbPath, accounts));
    StartServer();
    ASSERT_TRUE(server);

    for (const OldAccount& account : accounts) {
        SCOPED_TRACE(account.playFabId);
        Json login = Data(Post("LoginWithCustomID", { { "TitleId", title.titleId }, { "CustomId", account.customId } }));
        EXPECT_EQ(login["PlayFabId"], account.playFabId);
        Json inventory = Data(Post("GetUserInventory", Json::object(), login["SessionTicket"]));
        EXPECT_EQ(inventory["VirtualCurrency"]["GD"], account.balance);
    }
    NewPlayer(3);
    StopServer();

    const std::vector<std::string> stored = StoredIds(dbPath);
    ASSERT_EQ(stored.size(), accounts.size() + 1);
    for (size_t i = 0; i < accounts.size(); ++i)
        EXPECT_EQ(stored[i], Schema::SignInIdHash(accounts[i].customId));
    EXPECT_EQ(stored.back(), Schema::SignInIdHash(DeviceId(3)));
}

// Nothing the server answers gives the id back, not even to its owner.
TEST_P(SignInIds, NoReplyHoldsTheId)
{
    const std::string ticket = NewPlayer(1);
    Json info = Data(Post("GetAccountInfo", Json::object(), ticket));
    EXPECT_FALSE(info["AccountInfo"].contains("CustomIdInfo")) << info.dump();
    EXPECT_EQ(info.dump().find(DeviceId(1)), std::string::npos) << info.dump();
}

TK_ON_EACH_ENGINE(SignInIds);

} // namespace tk::server::test
