// A banned account, as the game meets it: the sign-in's refusal says so in
// the player's language, with the ban's end in local time when it has one,
// and from then on nothing goes to the backend while the game plays on
// offline and keeps its unsent coins. Against the scripted backend, then
// against the embedded server banning through its Server API.

#include <gmock/gmock.h>

#include <filesystem>

#include <httplib.h>

#include "app/BackendLaunch.h"
#include "platform/l10n/Localization.h"
#include "platform/os/DeviceId.h"
#include "server/OperatorCommands.h"
#include "support/EconomyFixture.h"
#include "support/MenusFixture.h"
#include "support/ServerRelay.h"

namespace tk::test {

using nlohmann::json;
using ::testing::ElementsAre;

namespace {

json BanRefusal(const json& details)
{
    json body = { { "code", 400 }, { "status", "BadRequest" }, { "error", "AccountBanned" }, { "errorCode", 1002 },
        { "errorMessage", "The account is banned" } };
    if (!details.is_null())
        body["errorDetails"] = details;
    return body;
}

void UseLanguage(const char* language)
{
    ASSERT_TRUE(Localization::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/l10n", language).empty());
}

} // namespace

class AccountBan : public Economy {
protected:
    void SetUp() override
    {
        Economy::SetUp();
        DeviceId::SetDirectory(dataDir.string());
    }
    void TearDown() override
    {
        DeviceId::SetDirectory("");
        Localization::Set("ko", {});
        Economy::TearDown();
    }
    std::vector<std::string> HeldCalls() const
    {
        std::vector<std::string> calls;
        for (auto& held : transport->held)
            calls.push_back(held.exchange.call);
        return calls;
    }
    void RefuseForBan(const json& details)
    {
        transport->Reply(0, 400, BanRefusal(details).dump());
        backend->DeliverReplies();
    }
    // Frames of a second of real time each, as long as a retried sign-in
    // would wait and longer.
    void PlayOn(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            engine->RunFrame(1.0f / 60, 1.0);
    }
    // What a run's end and the screens would send: coins, a score, the
    // inventory, a page of the board.
    void TryEveryCall(bool& uploadFailed)
    {
        Playfab().UploadCoins(nullptr, [&] { uploadFailed = true; });
        Frames(2);
        Playfab().ReportScore(30);
        Playfab().GetUserInventory();
        Playfab().MoreScores(0, [](const auto&) { });
        Frames(2);
    }
};

struct BanCase {
    const char* language;
    json details; // null: the refusal has none
    const char* shown;
};

class AccountBanMessage : public AccountBan, public ::testing::WithParamInterface<BanCase> { };

TEST_P(AccountBanMessage, TheRefusedSignInSaysTheBanAndItsLocalEnd)
{
    TimeZone seoul("KST-9");
    UseLanguage(GetParam().language);
    Playfab().Login();
    ASSERT_THAT(HeldCalls(), ElementsAre("LoginWithCustomID"));
    RefuseForBan(GetParam().details);
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(GetParam().shown));
    EXPECT_FALSE(Playfab().IsLogin());
}

INSTANTIATE_TEST_SUITE_P(Bans, AccountBanMessage,
    ::testing::Values(
        BanCase { "ko", { { "cheating", { "2027-01-02T06:00:00.000Z" } } }, "이용이 제한된 계정입니다. (2027-01-02 15:00까지)" },
        BanCase { "en", { { "cheating", { "2027-01-02T06:00:00.000Z" } } }, "This account is suspended until 2027-01-02 15:00." },
        // The next day in Seoul, from a ban without a reason.
        BanCase { "ko", { { "", { "2026-12-31T23:30:59Z" } } }, "이용이 제한된 계정입니다. (2027-01-01 08:30까지)" },
        BanCase { "ko", { { "cheating", { "Indefinite" } } }, "이용이 제한된 계정입니다." },
        BanCase { "en", { { "cheating", { "Indefinite" } } }, "This account is suspended." },
        BanCase { "ko", nullptr, "이용이 제한된 계정입니다." },
        // An end that is no time reads as no end, not as a wrong one.
        BanCase { "en", { { "cheating", { "2027-13-02T06:00:00Z" } } }, "This account is suspended." },
        BanCase { "en", { { "cheating", { 17 } } }, "This account is suspended." }));

TEST_F(AccountBan, ABanMetOnARetriedSignInStopsEveryCallAndKeepsTheCoins)
{
    UseLanguage("ko");
    Playfab().Login();
    transport->FailTransport(0);
    backend->DeliverReplies();
    Toasts::TakePending();
    Wallet().AddCoins(6); // collected while offline
    PlayOn(10);
    ASSERT_THAT(HeldCalls(), ElementsAre("LoginWithCustomID")); // the quiet retry
    RefuseForBan({ { "cheating", { "Indefinite" } } });
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("이용이 제한된 계정입니다."));

    PlayOn(400);
    bool uploadFailed = false;
    TryEveryCall(uploadFailed);
    EXPECT_TRUE(transport->held.empty());
    EXPECT_TRUE(uploadFailed);
    // The refused score report says why.
    EXPECT_THAT(Toasts::TakePending(), ::testing::Contains("이용이 제한된 계정입니다."));
    EXPECT_EQ(Wallet().CoinPerGame(), 6);
    // A scene load's copy of the manager has the live one sign in again:
    // nothing goes out, and the ban is not told twice.
    Toasts::TakePending();
    engine->CreateObject("next scene").AddComponent<game::PlayfabManager>();
    Frames(1);
    EXPECT_TRUE(transport->held.empty());
    EXPECT_THAT(Toasts::TakePending(), ::testing::Not(::testing::Contains("이용이 제한된 계정입니다.")));
    // The next start finds the coins kept.
    Preferences::Flush();
    Fresh();
    EXPECT_TRUE(transport->held.empty());
    EXPECT_EQ(Wallet().CoinPerGame(), 6);
}

class AccountBanOnServer : public AccountBan {
protected:
    void SetUp() override
    {
        AccountBan::SetUp();
        std::vector<std::string> errors;
        launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir.string(), errors);
        ASSERT_TRUE(launch && launch->embedded) << (errors.empty() ? "" : errors.front());
        relay = std::make_unique<ServerRelay>(*transport, launch->baseUrl, "TUMBLEKIN");
        key = NewSecretKey("support-desk");
        ASSERT_FALSE(key.empty());
    }
    void TearDown() override
    {
        relay.reset();
        launch.reset();
        AccountBan::TearDown();
    }
    // A key made as the operator makes one: the command prints it alone on
    // its last line.
    std::string NewSecretKey(const std::string& name)
    {
        server::ServerCommandLine line;
        line.dbPath = (dataDir / app::EMBEDDED_DATABASE).string();
        line.newSecretKey = name;
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        const int status = server::OperatorCommands::Run(line, out, stderr);
        std::fclose(out);
        std::string printed(text, size);
        std::free(text);
        if (status != 0)
            return "";
        while (!printed.empty() && printed.back() == '\n')
            printed.pop_back();
        return printed.substr(printed.rfind('\n') + 1);
    }
    // The operator's ban of the signed-in player; the ban's end.
    std::string Ban(int hours)
    {
        httplib::Client operatorTool(launch->baseUrl);
        json bans = { { "Bans", { { { "PlayFabId", Playfab().Id() }, { "Reason", "cheating" }, { "DurationInHours", hours } } } } };
        auto reply = operatorTool.Post("/Server/BanUsers", { { "X-SecretKey", key } }, bans.dump(), "application/json");
        if (!reply || reply->status != 200)
            return "";
        return json::parse(reply->body)["data"]["BanData"][0]["Expires"];
    }

    std::optional<app::BackendLaunch> launch;
    std::unique_ptr<ServerRelay> relay;
    std::string key;
};

TEST_F(AccountBanOnServer, AnOperatorsBanEndsTheSessionAndTheNextSignInSendsNothingMore)
{
    TimeZone utc("UTC0");
    UseLanguage("ko");
    Playfab().Login();
    relay->ForwardAll(*backend);
    ASSERT_TRUE(Playfab().IsLogin());
    const std::string end = Ban(2);
    ASSERT_EQ(end.size(), 24u) << end;

    // The ticket ended with the ban: the run's coins are refused and kept.
    Wallet().AddCoins(5);
    Playfab().UploadCoins(nullptr, nullptr);
    relay->ForwardAll(*backend);
    EXPECT_EQ(Wallet().CoinPerGame(), 5);
    // The next scene signs in again and hears of the ban, with its end.
    Toasts::TakePending();
    Fresh();
    ASSERT_THAT(HeldCalls(), ElementsAre("LoginWithCustomID"));
    relay->ForwardAll(*backend);
    EXPECT_THAT(Toasts::TakePending(),
        ElementsAre("이용이 제한된 계정입니다. (" + end.substr(0, 10) + " " + end.substr(11, 5) + "까지)"));

    PlayOn(400);
    bool uploadFailed = false;
    TryEveryCall(uploadFailed);
    EXPECT_TRUE(transport->held.empty());
    EXPECT_EQ(Wallet().CoinPerGame(), 5);
}

} // namespace tk::test
