// The Server and Admin calls over HTTP: each call's main path and its
// refusals, in the order an operator's session would make them.

#include <functional>

#include "OperatorFixture.h"

namespace tk::server::test {

using OperatorCalls = OperatorFixture;

// The table is one session, not a set of separate cases: balances, items, scores and bans carry
// over from row to row. Moving, adding or removing a row can change what later ones must expect.
TEST_P(OperatorCalls, EachCallAnswersAndRefusesAsTheProtocolSays)
{
    std::string player, other;
    const std::string ticket = NamedPlayer(1, "Minji", player);
    NamedPlayer(2, "Other", other);
    Data(Post("UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 70 } } } } }, ticket));
    const std::string nobody = "0000000000000000";
    // Filled by the checks of the grant and the ban, and read by the bodies of later rows.
    std::string grantedInstance, banId;

    struct Case {
        const char* path;
        // A function rather than a value, so that the body is built when its turn comes. A
        // ready-made one would hold the ids of the item and the ban while they were still empty.
        std::function<Json()> body;
        const char* error; // nullptr: a success
        // Run only after a success; a row with an error never gets to it.
        std::function<void(const Json& data)> check = nullptr;
    };
    // Copies the id while the table is being built, so it suits only ids known by then. Those
    // learned on the way need a lambda that captures by reference.
    auto of = [](const std::string& id) { return [id] { return Json { { "PlayFabId", id } }; }; };
    auto coins = [&](int amount) {
        // The amount is copied because the parameter is gone once coins returns; the player
        // outlives the table and can be referred to.
        return [&, amount] { return Json { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", amount } }; };
    };
    // The coins run 0, 5000, 4000. Adding 2147483647 to 5000 would give 2147488647, past int32,
    // though the amount alone fits. Taking 5001 from 5000 is refused whole, not cut down to what
    // is there.
    const Case cases[] = {
        { "Server/GetUserAccountInfo", of(player), nullptr,
            [&](const Json& d) {
                EXPECT_EQ(d["UserInfo"]["PlayFabId"], player);
                EXPECT_EQ(d["UserInfo"]["TitleInfo"]["DisplayName"], "Minji");
                EXPECT_FALSE(d["UserInfo"].contains("CustomIdInfo")); // a sign-in secret
            } },
        { "Admin/GetUserAccountInfo", of(other), nullptr,
            [&](const Json& d) { EXPECT_EQ(d["UserInfo"]["TitleInfo"]["DisplayName"], "Other"); } },
        { "Server/GetUserAccountInfo", of(nobody), "AccountNotFound" },
        { "Server/GetUserAccountInfo", [] { return Json::object(); }, "InvalidParams" },
        { "Server/AddUserVirtualCurrency", coins(5000), nullptr, // past the client's per-call limit
            [&](const Json& d) {
                // The player had no coins before, so the change and the new balance are equal.
                EXPECT_EQ(d["PlayFabId"], player);
                EXPECT_EQ(d["BalanceChange"], 5000);
                EXPECT_EQ(d["Balance"], 5000);
            } },
        { "Server/AddUserVirtualCurrency", coins(2147483647), "InvalidParams" }, // past int32
        { "Server/AddUserVirtualCurrency", coins(-1), "InvalidParams" },
        { "Server/AddUserVirtualCurrency",
            [&] { return Json { { "PlayFabId", player }, { "VirtualCurrency", "ZZ" }, { "Amount", 1 } }; },
            "InvalidVirtualCurrency" },
        { "Server/SubtractUserVirtualCurrency", coins(5001), "InsufficientFunds" }, // never below zero
        { "Server/SubtractUserVirtualCurrency", coins(1000), nullptr,
            [&](const Json& d) {
                // The change is signed: a subtraction of 1000 reports -1000.
                EXPECT_EQ(d["BalanceChange"], -1000);
                EXPECT_EQ(d["Balance"], 4000);
            } },
        { "Server/GrantItemsToUser", [&] { return Json { { "PlayFabId", player }, { "ItemIds", { "Cat", "Unicorn" } } }; },
            nullptr,
            [&](const Json& d) {
                const Json& results = d["ItemGrantResults"];
                // A failed ASSERT leaves only this lambda; the rows after it still run. It keeps
                // the lines below from indexing results that are not there.
                ASSERT_EQ(results.size(), 2u);
                EXPECT_EQ(results[0]["ItemId"], "Cat");
                EXPECT_TRUE(results[0]["Result"]);
                EXPECT_FALSE(results[1]["Result"]); // unknown item refused on its own
                EXPECT_FALSE(results[1].contains("ItemInstanceId"));
                // Kept for the inventory check and the two revocations. The same revocation is
                // sent twice: the first removes the item, the second must find it gone.
                grantedInstance = results[0].value("ItemInstanceId", "");
            } },
        { "Server/GetUserInventory", of(player), nullptr,
            [&](const Json& d) {
                EXPECT_EQ(d["PlayFabId"], player);
                // Only the Cat: the refused item left nothing in the inventory.
                ASSERT_EQ(d["Inventory"].size(), 1u);
                EXPECT_EQ(d["Inventory"][0]["ItemInstanceId"], grantedInstance);
                // Unchanged since the subtraction, as neither the grant nor a refused call may
                // touch the coins.
                EXPECT_EQ(d["VirtualCurrency"]["GD"], 4000);
            } },
        { "Server/RevokeInventoryItem", [&] { return Json { { "PlayFabId", player }, { "ItemInstanceId", grantedInstance } }; },
            nullptr },
        { "Server/RevokeInventoryItem", [&] { return Json { { "PlayFabId", player }, { "ItemInstanceId", grantedInstance } }; },
            "ItemNotFound" },
        { "Server/UpdatePlayerStatistics",
            [&] { return Json { { "PlayFabId", other }, { "Statistics", { { { "StatisticName", "rank" }, { "Value", 90 } } } } }; },
            nullptr },
        { "Server/UpdatePlayerStatistics",
            [&] { return Json { { "PlayFabId", other }, { "Statistics", { { { "StatisticName", "nope" }, { "Value", 1 } } } } }; },
            "StatisticNotFound" },
        { "Server/GetPlayerStatistics", of(other), nullptr,
            [&](const Json& d) {
                // Still one statistic with 90: the refused write of an unknown name stored
                // nothing.
                ASSERT_EQ(d["Statistics"].size(), 1u);
                EXPECT_EQ(d["Statistics"][0]["StatisticName"], "rank");
                EXPECT_EQ(d["Statistics"][0]["Value"], 90);
            } },
        { "Server/GetPlayerStatistics", [&] { return Json { { "PlayFabId", other }, { "StatisticNames", { "nope" } } }; },
            "StatisticNotFound" },
        { "Server/GetLeaderboard", [] { return Json { { "StatisticName", "rank" }, { "StartPosition", 0 } }; }, nullptr,
            [&](const Json& d) {
                // The 90 written by the operator and the 70 the other player reported from the
                // client share one board, highest first.
                ASSERT_EQ(d["Leaderboard"].size(), 2u);
                EXPECT_EQ(d["Leaderboard"][0]["PlayFabId"], other);
                EXPECT_EQ(d["Leaderboard"][1]["StatValue"], 70);
            } },
        { "Server/BanUsers",
            [&] { return Json { { "Bans", { { { "PlayFabId", player }, { "Reason", "cheating" }, { "DurationInHours", 2 } } } } }; },
            nullptr,
            [&](const Json& d) {
                ASSERT_EQ(d["BanData"].size(), 1u);
                EXPECT_TRUE(d["BanData"][0]["Active"]);
                EXPECT_EQ(d["BanData"][0]["Reason"], "cheating");
                // Present because this ban was given two hours. A later one without
                // DurationInHours must come back without it.
                EXPECT_TRUE(d["BanData"][0].contains("Expires"));
                banId = d["BanData"][0].value("BanId", "");
            } },
        { "Server/BanUsers", [&] { return Json { { "Bans", { { { "PlayFabId", nobody } } } } }; }, "AccountNotFound" },
        { "Server/BanUsers",
            [&] { return Json { { "Bans", { { { "PlayFabId", player }, { "DurationInHours", 4294967295u } } } } }; },
            "InvalidParams" },
        { "Server/GetUserBans", of(player), nullptr,
            [&](const Json& d) {
                // The refused ban of 4294967295 hours left no record, so the two-hour one stands
                // alone.
                ASSERT_EQ(d["BanData"].size(), 1u);
                // This ban is revoked by its id further down and a second one made, so the call
                // that revokes all of them has only the second to return.
                EXPECT_EQ(d["BanData"][0]["BanId"], banId);
            } },
        { "Server/RevokeBans", [] { return Json { { "BanIds", { "0000000000000000" } } }; }, "InvalidParams" },
        { "Server/RevokeBans", [&] { return Json { { "BanIds", { banId } } }; }, nullptr,
            [&](const Json& d) { EXPECT_FALSE(d["BanData"][0]["Active"]); } },
        { "Admin/BanUsers", [&] { return Json { { "Bans", { { { "PlayFabId", player } } } } }; }, nullptr,
            [&](const Json& d) { EXPECT_FALSE(d["BanData"][0].contains("Expires")); } },
        { "Server/RevokeAllBansForUser", of(player), nullptr,
            [&](const Json& d) { EXPECT_EQ(d["BanData"].size(), 1u); } }, // the one still active
        { "Server/RevokeAllBansForUser", of(nobody), "AccountNotFound" },
        { "Admin/DeleteMasterPlayerAccount", of(nobody), "AccountNotFound" },
        { "Admin/DeleteMasterPlayerAccount", of(other), nullptr,
            [&](const Json& d) {
                // This player goes last because the rows above still need its scores. The lookup
                // right after expects AccountNotFound, so the deletion must be done by the time
                // the call answers.
                EXPECT_FALSE(d.value("JobReceiptId", "").empty());
                EXPECT_EQ(d["TitleIds"], Json::array({ title.titleId }));
            } },
        { "Server/GetUserAccountInfo", of(other), "AccountNotFound" },
    };
    for (const Case& c : cases) {
        // The body is built twice, here for the message and again for the request, so the
        // functions in the table must have no side effects.
        SCOPED_TRACE(std::string(c.path) + " " + c.body().dump());
        HttpReply reply = Operate(c.path, c.body());
        if (c.error) {
            EXPECT_EQ(Error(reply), c.error);
            // The code inside the envelope repeats the HTTP status.
            EXPECT_EQ(reply.body.value("code", 0), reply.status);
            continue;
        }
        Json data = Data(reply);
        if (c.check)
            c.check(data);
    }
    // Calls that exist only on the other endpoint are no calls here.
    EXPECT_EQ(Operate("Server/DeleteMasterPlayerAccount", { { "PlayFabId", player } }).status, 404);
    // The player still exists, and both calls succeeded above under their own prefix, so the 404
    // can only be about the path.
    EXPECT_EQ(Operate("Admin/GrantItemsToUser", { { "PlayFabId", player }, { "ItemIds", { "Cat" } } }).status, 404);
}

// Sends each request twice under one id; the repeat has to give the first answer without acting
// again. A second add would show 600 and a second subtraction 100.
TEST_P(OperatorCalls, CoinsHonourTheRequestId)
{
    std::string player;
    NewPlayer(1, &player);
    const Json add { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 300 } };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Data(Operate("Server/AddUserVirtualCurrency", add, "grant-1"))["Balance"], 300);
    const Json take { { "PlayFabId", player }, { "VirtualCurrency", "GD" }, { "Amount", 100 } };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Data(Operate("Server/SubtractUserVirtualCurrency", take, "take-1"))["Balance"], 200);
    // Read back separately, since a repeated answer alone would not show whether the coins had
    // moved twice.
    EXPECT_EQ(Data(Operate("Server/GetUserInventory", { { "PlayFabId", player } }))["VirtualCurrency"]["GD"], 200);
    // The same key with another request is refused.
    EXPECT_EQ(Error(Operate("Server/AddUserVirtualCurrency", take, "grant-1")), "InvalidParams");
}

TK_ON_EACH_ENGINE(OperatorCalls);

} // namespace tk::server::test
