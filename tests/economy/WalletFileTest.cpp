// The wallet's own file: the coins the backend has not confirmed and the
// next reward's time stay on disk whatever happens to the preferences, a
// damaged wallet file loses only what was damaged, and an older version's
// coins in the preferences move over once and are sent once.

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "economy/CoinManager.h"
#include "economy/PendingCoins.h"
#include "menus/DailyRewardController.h"
#include "online/PlayfabManager.h"
#include "platform/l10n/Localization.h"
#include "platform/os/Toasts.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SaveNotice.h"
#include "support/EconomyReplies.h"
#include "support/RunFixture.h"

namespace tk::test {

namespace fs = std::filesystem;

using game::CoinManager;
using game::DailyRewardController;
using game::PendingCoins;
using game::PlayfabManager;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 2 MB that no preferences file of ours can be: left alone, never written.
std::string DamagedPreferences()
{
    std::string text(2 << 20, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>((i * 7919) % 251);
    return text;
}

int Occurrences(const std::vector<std::string>& toasts, const std::string& text)
{
    return static_cast<int>(std::count(toasts.begin(), toasts.end(), text));
}

} // namespace

class WalletFile : public RunFixture {
protected:
    void TearDown() override
    {
        Toasts::TakePending();
        RunFixture::TearDown();
    }
    fs::path PreferencesPath() const { return dataDir / Preferences::FILE_NAME; }
    fs::path WalletPath() const { return dataDir / Preferences::WALLET_FILE_NAME; }
    // A start of the game on what the data folder holds.
    void Start()
    {
        Preferences::Close();
        Preferences::Open(dataDir.string());
        managers = &BackendManagers();
        reward = &engine->CreateObject("daily reward").AddComponent<DailyRewardController>();
        Frames(1);
    }
    // The end of the session (its last flush) and the next start.
    void Restart()
    {
        Preferences::Flush();
        DestroyImmediate(*managers);
        DestroyImmediate(reward->sceneObject());
        DailyRewardController::Instance = nullptr;
        Start();
    }
    // Every held upload fails on the connection.
    void FailUploads()
    {
        while (!transport->held.empty())
            transport->FailTransport(0);
        backend->DeliverReplies();
    }
    // The reward as the menu grants it: its time moves on, its coins go up.
    void CollectReward(int coins)
    {
        ASSERT_TRUE(reward->CanRewardNow());
        reward->ResetNextRewardTime();
        PlayfabManager::Instance->UpdateGold(coins, {}, {});
    }
    CoinManager& Wallet() { return *CoinManager::Instance; }
    std::vector<std::string> SentKeys() const
    {
        std::vector<std::string> keys;
        for (auto& held : transport->held)
            if (held.exchange.call == "AddUserVirtualCurrency")
                keys.push_back(held.exchange.requestId + ":" + std::to_string(held.request()["Amount"].get<int>()));
        return keys;
    }

    SceneObject* managers = nullptr;
    DailyRewardController* reward = nullptr;
};

TEST_F(WalletFile, CoinsAndTheRewardTimeSurviveAPreferencesFileThatCannotBeWritten)
{
    const std::string damaged = DamagedPreferences();
    fs::create_directories(dataDir);
    std::ofstream(PreferencesPath(), std::ios::binary) << damaged;
    ::testing::internal::CaptureStderr();
    Start();
    for (int run = 0; run < 4; ++run) {
        Wallet().AddCoins(50);
        PlayfabManager::Instance->UploadCoins({}, {});
        FailUploads();
        Preferences::SetInt("MusicPreference", run % 2);
        EXPECT_FALSE(Preferences::Flush()) << "the preferences cannot be saved";
    }
    CollectReward(35);
    FailUploads();
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string notice = Localization::Get(SaveNotice::PHRASE);
    EXPECT_EQ(Occurrences(Toasts::TakePending(), notice), 1) << "told once, not once a save";
    for (const char* line : { "settings cannot be saved", "cannot read the preferences" }) {
        EXPECT_THAT(log, HasSubstr(line));
        EXPECT_EQ(log.find(line), log.rfind(line)) << "said once: " << log;
    }
    EXPECT_EQ(Wallet().CoinPerGame(), 235);

    Restart();
    EXPECT_EQ(Wallet().CoinPerGame(), 235);
    EXPECT_FALSE(reward->CanRewardNow()) << "the reward does not come back";
    EXPECT_EQ(Contents(PreferencesPath()), damaged) << "the unreadable file is left as it is";
    EXPECT_EQ(fs::status(WalletPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A new session tells it again, once.
    EXPECT_EQ(Occurrences(Toasts::TakePending(), notice), 1);
}

// A batch goes out only once its seal is on disk: were the seal lost, the
// coins would be unsent on disk and be sent a second time.
TEST_F(WalletFile, CoinsWaitWhileTheWalletCannotBeWritten)
{
    fs::create_directories(WalletPath()); // a folder where the file should be
    Start();
    Wallet().AddCoins(20);
    PlayfabManager::Instance->UploadCoins({}, {});
    EXPECT_EQ(SentKeys(), std::vector<std::string> {});
    EXPECT_EQ(Wallet().CoinPerGame(), 20) << "still counted and shown";
    EXPECT_EQ(Occurrences(Toasts::TakePending(), Localization::Get(SaveNotice::PHRASE)), 1);
    EXPECT_TRUE(fs::is_directory(WalletPath())) << "left as it is";
}

TEST_F(WalletFile, ADamagedWalletIsKeptAsideAndLosesOnlyWhatWasDamaged)
{
    const struct {
        const char* what;
        std::string text;
        int coins;
        bool rewardReady;
    } cases[] = {
        { "torn", R"({"ORVEX_PENDING_COINS": "{\"unsent\":12})", 0, true },
        { "a value of the wrong type",
            R"({"ORVEX_PENDING_COINS": "{\"unsent\":12}", "ORVEX_NEXT_DAILY_REWARD_TIME": 5.5})", 12, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        std::ofstream(WalletPath()) << c.text;
        // Coins an older version left in the preferences are not taken
        // from there once a wallet file existed: they went over with it.
        std::ofstream(PreferencesPath()) << R"({"ORVEX_PENDING_COINS": "{\"unsent\":99}"})";
        ::testing::internal::CaptureStderr();
        Start();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, HasSubstr(WalletPath().string())) << log;
        EXPECT_EQ(Wallet().CoinPerGame(), c.coins);
        EXPECT_EQ(reward->CanRewardNow(), c.rewardReady);
        std::vector<std::string> asides;
        for (auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().rfind(std::string(Preferences::WALLET_FILE_NAME) + ".corrupt-", 0) == 0)
                asides.push_back(Contents(entry.path()));
        EXPECT_EQ(asides, std::vector<std::string> { c.text }) << "the original is kept aside";
        DestroyImmediate(*managers);
        DestroyImmediate(reward->sceneObject());
        DailyRewardController::Instance = nullptr;
    }
}

TEST_F(WalletFile, AnOlderVersionsCoinsInThePreferencesMoveOverAndAreSentOnce)
{
    fs::create_directories(dataDir);
    const std::string later = game::DateTime::Now().Add(game::TimeSpan::FromParts(6, 0, 0)).ToStoredText();
    std::ofstream(PreferencesPath()) << R"({"MusicPreference": 0,
        "ORVEX_PENDING_COINS": "{\"unsent\":7,\"sealed\":{\"requestId\":\"k1\",\"amount\":3}}",
        "ORVEX_NEXT_DAILY_REWARD_TIME": ")" << later << "\"}";
    Start();
    EXPECT_EQ(Wallet().CoinPerGame(), 10);
    EXPECT_FALSE(reward->CanRewardNow());
    const std::string preferences = Contents(PreferencesPath());
    EXPECT_THAT(preferences, HasSubstr("MusicPreference"));
    EXPECT_THAT(preferences, Not(HasSubstr("ORVEX_PENDING_COINS")));
    EXPECT_THAT(preferences, Not(HasSubstr("ORVEX_NEXT_DAILY_REWARD_TIME")));
    EXPECT_THAT(Contents(WalletPath()), HasSubstr("k1"));

    PlayfabManager::Instance->UploadCoins({}, {});
    EXPECT_EQ(SentKeys(), std::vector<std::string> { "k1:3" });
    transport->ReplyData(0, BalanceData(53, 3));
    backend->DeliverReplies();
    while (!transport->held.empty()) {
        const auto& held = transport->held[0];
        if (held.exchange.call == "AddUserVirtualCurrency")
            transport->ReplyData(0, BalanceData(60, held.request()["Amount"].get<int>()));
        else
            transport->ReplyData(0, InventoryData({}, 60));
        backend->DeliverReplies();
    }
    EXPECT_EQ(Wallet().CoinPerGame(), 0);

    // The next start finds nothing more to send, in either file.
    Restart();
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
    EXPECT_FALSE(reward->CanRewardNow());
}

// A start that ended between writing the wallet and the preferences leaves
// the coins in both: the wallet's are the ones, the old copy goes.
TEST_F(WalletFile, CoinsLeftInBothFilesCountOnceFromTheWallet)
{
    fs::create_directories(dataDir);
    std::ofstream(WalletPath()) << R"({"ORVEX_PENDING_COINS": "{\"unsent\":4}"})";
    std::ofstream(PreferencesPath()) << R"({"ORVEX_PENDING_COINS": "{\"unsent\":7}"})";
    Start();
    EXPECT_EQ(Wallet().CoinPerGame(), 4);
    EXPECT_THAT(Contents(PreferencesPath()), Not(HasSubstr("ORVEX_PENDING_COINS")));
    Restart();
    EXPECT_EQ(Wallet().CoinPerGame(), 4);
}

} // namespace tk::test
