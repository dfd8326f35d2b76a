// Every call's main path and its refusals, as one session over HTTP: each row
// is a call, its body, whose ticket it carries, and the error or the fields
// the reply must have. Every reply is also held to the envelope rules.

#include "ServerFixture.h"

namespace tk::server::test {

namespace {

// Whose ticket a row sends; the loop in the test turns it into the ticket string, which is empty
// for Nobody.
enum class As { Nobody, Minji, Joon };

// One step of the session. Rows run in order against the same server, so a row may depend on what
// earlier ones stored, and moving or adding one can change what later rows must expect.
struct Row {
    const char* call;
    Json body;
    As as;
    const char* error; // nullptr: a success
    // Not read when error is set, so those rows leave it as {}, a JSON null. A success with
    // nothing to check needs Json::object() instead: a null would be compared with the data object
    // by == and fail.
    Json fields; // a success's data must contain these (recursively)
};

// `actual` holds everything `expected` holds; arrays match element by element.
bool Contains(const Json& actual, const Json& expected)
{
    // Extra keys in the reply are allowed, and an empty expected object accepts any object. The
    // contains test has to come first, because reading a missing key of a const Json is undefined.
    if (expected.is_object()) {
        if (!actual.is_object())
            return false;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !Contains(actual[it.key()], it.value()))
                return false;
        return true;
    }
    if (expected.is_array()) {
        // Arrays must have the same length, unlike objects, which may hold more. A leaderboard
        // expected with one entry therefore fails on a reply with two, while each entry may still
        // carry fields the row does not name.
        if (!actual.is_array() || actual.size() != expected.size())
            return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!Contains(actual[i], expected[i]))
                return false;
        return true;
    }
    // Strings, numbers, booleans and null must be equal; nothing is converted between a number and
    // a string.
    return actual == expected;
}

} // namespace

// Checks the shape shared by replies, whatever the call: a success has data and no error, a
// refusal has the three error fields and no data. An ASSERT here leaves only this function, so the
// caller goes on with its own checks.
void ExpectEnvelope(const HttpReply& reply)
{
    // Has to stop here for anything but an object, since value() below throws on other JSON types.
    ASSERT_TRUE(reply.body.is_object()) << "status " << reply.status;
    const Json& body = reply.body;
    // A missing code reads as 0, which is no HTTP status, so leaving it out fails too.
    EXPECT_EQ(body.value("code", 0), reply.status);
    if (reply.status == 200) {
        EXPECT_EQ(body.value("status", ""), "OK");
        ASSERT_TRUE(body.contains("data") && body["data"].is_object()) << body.dump();
        EXPECT_FALSE(body.contains("error"));
        // The token may be absent or filled in, but must not be sent as null.
        EXPECT_FALSE(body["data"].contains("EntityToken") && body["data"]["EntityToken"].is_null());
    } else {
        EXPECT_TRUE(body.contains("error") && body["error"].is_string()) << body.dump();
        EXPECT_TRUE(body.contains("errorCode") && body["errorCode"].is_number_integer()) << body.dump();
        EXPECT_TRUE(body.contains("errorMessage") && body["errorMessage"].is_string()) << body.dump();
        EXPECT_FALSE(body.contains("data"));
        // The number is looked up first and its name compared with the one sent, so the two fields
        // cannot disagree. An unknown number stops here, before the result is dereferenced.
        auto code = wire::ErrorCodeFromNumber(body.value("errorCode", 0));
        ASSERT_TRUE(code) << body.dump();
        EXPECT_EQ(body.value("error", ""), wire::ErrorName(*code));
        // A server failure does not count as a refusal, even when its envelope is well formed.
        EXPECT_NE(reply.status, 500) << body.dump();
    }
}

using Calls = ServerFixture;

// Plays one session with two players. Names show how state carries over: Minji takes "Minji", so
// Joon is refused "MINJI", and a lookup of "minji" finds her account with the name as she wrote
// it. On the board, her 300 and his 120 give positions 0 and 1; his refused updates in between
// (1.5, and the same statistic twice) must leave the 120 alone.
TEST_P(Calls, EveryCallAnswersAsTheProtocolSays)
{
    std::string minjiId, joonId;
    // Both accounts exist before the first row. That is why signing in with device 1 must give
    // minjiId with NewlyCreated false, while device 99, sent without CreateAccount, finds no
    // account.
    const std::string minji = NewPlayer(1, &minjiId);
    const std::string joon = NewPlayer(2, &joonId);
    const std::string tid = title.titleId;
    const std::string device = DeviceId(1);

    // Minji's coins run through the rows. She starts at 0, so the first try at the Cat fails; 150
    // is added; the refused adds (-5, 1001, an unknown currency) and the refused purchases change
    // nothing; the Cat costs 100 and leaves 50. Taking 51 is then one coin too many, taking 20
    // leaves 30, and the last inventory must show the Cat and 30. An amount changed in one row has
    // to be followed through to the end.
    const std::vector<Row> rows = {
        // Sign-in.
        { "LoginWithCustomID", { { "TitleId", tid }, { "CustomId", device } }, As::Nobody, nullptr,
            { { "PlayFabId", minjiId }, { "NewlyCreated", false } } },
        { "LoginWithCustomID", { { "TitleId", tid }, { "CustomId", DeviceId(99) } }, As::Nobody, "AccountNotFound", {} },
        { "LoginWithCustomID", { { "TitleId", tid }, { "CustomId", "short" }, { "CreateAccount", true } }, As::Nobody,
            "InvalidParams", {} },
        { "LoginWithCustomID", { { "TitleId", "OTHER" }, { "CustomId", device } }, As::Nobody, "InvalidTitleId", {} },
        { "LoginWithCustomID", { { "TitleId", tid }, { "CustomId", 7 } }, As::Nobody, "InvalidParams", {} },
        { "LoginWithCustomID", { { "TitleId", tid } }, As::Nobody, "InvalidParams", {} },
        { "LoginWithGoogleAccount", { { "TitleId", tid }, { "ServerAuthCode", "4/abc" }, { "CreateAccount", true } },
            As::Nobody, "InvalidGoogleToken", {} },
        // Profiles and display names.
        { "GetPlayerProfile", Json::object(), As::Nobody, "NotAuthenticated", {} },
        { "GetPlayerProfile", { { "PlayFabId", minjiId } }, As::Minji, nullptr,
            { { "PlayerProfile", { { "PlayerId", minjiId }, { "TitleId", tid } } } } },
        { "UpdateUserTitleDisplayName", { { "DisplayName", "Minji" } }, As::Minji, nullptr, { { "DisplayName", "Minji" } } },
        { "UpdateUserTitleDisplayName", { { "DisplayName", "MINJI" } }, As::Joon, "NameNotAvailable", {} },
        { "UpdateUserTitleDisplayName", { { "DisplayName", "J" } }, As::Joon, "InvalidParams", {} },
        { "UpdateUserTitleDisplayName", { { "DisplayName", "준호" } }, As::Joon, nullptr, { { "DisplayName", "준호" } } },
        { "GetPlayerProfile", Json::object(), As::Minji, nullptr, { { "PlayerProfile", { { "DisplayName", "Minji" } } } } },
        { "GetAccountInfo", { { "TitleDisplayName", "minji" } }, As::Joon, nullptr,
            { { "AccountInfo", { { "PlayFabId", minjiId }, { "TitleInfo", { { "DisplayName", "Minji" } } } } } } },
        { "GetAccountInfo", Json::object(), As::Minji, nullptr,
            { { "AccountInfo", { { "PlayFabId", minjiId } } } } },
        { "GetAccountInfo", { { "TitleDisplayName", "nobody" } }, As::Joon, "AccountNotFound", {} },
        { "GetAccountInfo", { { "PlayFabId", minjiId }, { "TitleDisplayName", "Minji" } }, As::Joon, "InvalidParams", {} },
        // Statistics and leaderboards.
        { "UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 300 } } } } }, As::Minji,
            nullptr, Json::object() },
        { "UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 120 } } } } }, As::Joon,
            nullptr, Json::object() },
        { "UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "level" }, { "Value", 1 } } } } }, As::Joon,
            "StatisticNotFound", {} },
        { "UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 1.5 } } } } }, As::Joon,
            "InvalidParams", {} },
        { "UpdatePlayerStatistics",
            { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 1 } }, { { "StatisticName", "rank" }, { "Value", 2 } } } } },
            As::Joon, "DuplicateStatisticName", {} },
        { "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 }, { "MaxResultsCount", 10 } }, As::Joon,
            nullptr,
            { { "Version", 0 },
                { "Leaderboard",
                    { { { "PlayFabId", minjiId }, { "DisplayName", "Minji" }, { "Position", 0 }, { "StatValue", 300 } },
                        { { "PlayFabId", joonId }, { "DisplayName", "준호" }, { "Position", 1 }, { "StatValue", 120 } } } } } },
        { "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 1 }, { "MaxResultsCount", 1 } }, As::Joon,
            nullptr, { { "Leaderboard", { { { "PlayFabId", joonId }, { "Position", 1 } } } } } },
        { "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 }, { "MaxResultsCount", 101 } }, As::Joon,
            "InvalidParams", {} },
        { "GetLeaderboard", { { "StatisticName", "rank" } }, As::Joon, "InvalidParams", {} },
        { "GetLeaderboard", { { "StatisticName", "level" }, { "StartPosition", 0 } }, As::Joon, "StatisticNotFound", {} },
        { "GetLeaderboardAroundPlayer", { { "StatisticName", "rank" }, { "MaxResultsCount", 1 } }, As::Joon, nullptr,
            { { "Leaderboard", { { { "PlayFabId", joonId }, { "Position", 1 }, { "StatValue", 120 } } } } } },
        // Coins, store, purchases.
        { "GetStoreItems", { { "StoreId", "Item" } }, As::Minji, nullptr,
            { { "StoreId", "Item" },
                { "Store",
                    { { { "ItemId", "Cat" }, { "VirtualCurrencyPrices", { { "GD", 100 } } } },
                        { { "ItemId", "Dog" }, { "VirtualCurrencyPrices", { { "GD", 200 } } } },
                        { { "ItemId", "Penguin" }, { "VirtualCurrencyPrices", { { "GD", 300 } } } },
                        { { "ItemId", "Lion" }, { "VirtualCurrencyPrices", { { "GD", 500 } } } },
                        { { "ItemId", "remove_ads" }, { "VirtualCurrencyPrices", { { "GD", 3000 } } } } } } } },
        { "GetStoreItems", { { "StoreId", "Nope" } }, As::Minji, "StoreNotFound", {} },
        { "GetUserInventory", Json::object(), As::Minji, nullptr,
            { { "Inventory", Json::array() }, { "VirtualCurrency", { { "GD", 0 } } } } },
        { "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } },
            As::Minji, "InsufficientFunds", {} },
        { "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 150 } }, As::Minji, nullptr,
            { { "PlayFabId", minjiId }, { "VirtualCurrency", "GD" }, { "BalanceChange", 150 }, { "Balance", 150 } } },
        { "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", -5 } }, As::Minji, "InvalidParams", {} },
        { "AddUserVirtualCurrency", { { "VirtualCurrency", "XX" }, { "Amount", 5 } }, As::Minji, "InvalidVirtualCurrency", {} },
        { "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 1001 } }, As::Minji, "InvalidParams", {} },
        { "PurchaseItem", { { "ItemId", "Unicorn" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } },
            As::Minji, "ItemNotFound", {} },
        { "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "XY" }, { "Price", 100 }, { "StoreId", "Item" } },
            As::Minji, "InvalidVirtualCurrency", {} },
        { "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 99 }, { "StoreId", "Item" } },
            As::Minji, "WrongPrice", {} },
        { "PurchaseItem", { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } },
            As::Minji, nullptr,
            { { "Items", { { { "ItemId", "Cat" }, { "ItemClass", "Character" }, { "UnitCurrency", "GD" }, { "UnitPrice", 100 } } } } } },
        { "SubtractUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 51 } }, As::Minji, "InsufficientFunds", {} },
        { "SubtractUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 20 } }, As::Minji, nullptr,
            { { "BalanceChange", -20 }, { "Balance", 30 } } },
        { "GetUserInventory", Json::object(), As::Minji, nullptr,
            { { "Inventory", { { { "ItemId", "Cat" } } } }, { "VirtualCurrency", { { "GD", 30 } } } } },
        // Calls that are no calls.
        { "GetTitleData", Json::object(), As::Minji, "InvalidRequest", {} },
    };

    for (const Row& row : rows) {
        // Names the call and its body in failures. A failed EXPECT does not end the loop, so one
        // broken row can bring down later ones that build on it; the first failure is the one to
        // read.
        SCOPED_TRACE(std::string(row.call) + " " + row.body.dump());
        // The conditional yields a temporary string, which the const reference keeps alive for the
        // rest of the loop body.
        const std::string& ticket = row.as == As::Minji ? minji : row.as == As::Joon ? joon : std::string();
        HttpReply reply = Post(row.call, row.body, ticket);
        // Runs for refusals as well as successes, before the row's own expectation is looked at.
        ExpectEnvelope(reply);
        if (row.error) {
            EXPECT_EQ(Error(reply), row.error) << reply.body.dump();
            // A refusal for bad parameters must also carry errorDetails; the other refusals are
            // not held to this.
            if (std::string(row.error) == "InvalidParams") {
                EXPECT_TRUE(reply.body.contains("errorDetails")) << reply.body.dump();
            }
        } else {
            // Only the named fields are compared, so a reply may gain new ones without a change to
            // the rows.
            EXPECT_TRUE(Contains(Data(reply), row.fields)) << reply.body.dump();
        }
    }
}

TK_ON_EACH_ENGINE(Calls);

} // namespace tk::server::test
