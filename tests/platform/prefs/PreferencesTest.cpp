#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/Preferences.h"

namespace tk {

namespace fs = std::filesystem;

class PreferencesStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ::testing::TempDir() + "/prefs-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
    }
    void TearDown() override { Preferences::Close(); }
    std::string FileText() const
    {
        std::ifstream in(dir + "/" + Preferences::FILE_NAME);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

TEST_F(PreferencesStore, RoundTripAcrossRestartOnlyAfterFlush)
{
    ASSERT_TRUE(Preferences::Open(dir));
    Preferences::SetInt("MusicPreference", 0);
    Preferences::SetString("ORVEX_NEXT_DAILY_REWARD_TIME", "2026-12-22 21:00:00");
    ASSERT_TRUE(Preferences::Flush());
    Preferences::SetInt("unflushed", 7); // lost with the restart below
    Preferences::Close();

    ASSERT_TRUE(Preferences::Open(dir));
    EXPECT_EQ(Preferences::GetInt("MusicPreference", 1), 0);
    EXPECT_EQ(Preferences::GetString("ORVEX_NEXT_DAILY_REWARD_TIME"), "2026-12-22 21:00:00");
    EXPECT_FALSE(Preferences::HasKey("unflushed"));
    // A key of the other kind reads as the default.
    EXPECT_EQ(Preferences::GetInt("ORVEX_NEXT_DAILY_REWARD_TIME", -1), -1);
}

TEST_F(PreferencesStore, FlushReplacesTheFileWholeAndLeavesNoTemporary)
{
    ASSERT_TRUE(Preferences::Open(dir));
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Flush());
    std::string before = FileText();
    Preferences::SetInt("a", 2);
    EXPECT_EQ(FileText(), before); // nothing reaches the disk before a flush
    // A torn temporary from an earlier crash is never read and is replaced.
    std::ofstream(dir + "/" + Preferences::FILE_NAME + ".tmp") << "{\"a\": 9";
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_FALSE(fs::exists(dir + "/" + Preferences::FILE_NAME + ".tmp"));
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(dir));
    EXPECT_EQ(Preferences::GetInt("a"), 2);
}

TEST_F(PreferencesStore, CorruptFileIsKeptAsideAndStoreStartsEmpty)
{
    fs::create_directories(dir);
    for (const char* broken : { "{\"a\": 1", "[1, 2]", "{\"a\": 1.5}", "{\"a\": [1]}" }) {
        SCOPED_TRACE(broken);
        std::ofstream(dir + "/" + Preferences::FILE_NAME) << broken;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Preferences::Open(dir));
        std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("warning:"), std::string::npos);
        EXPECT_FALSE(Preferences::HasKey("a"));
        EXPECT_FALSE(fs::exists(dir + "/" + Preferences::FILE_NAME));
        size_t kept = 0;
        for (auto& entry : fs::directory_iterator(dir))
            kept += entry.path().filename().string().starts_with(std::string(Preferences::FILE_NAME) + ".corrupt-");
        EXPECT_GE(kept, 1u);
        Preferences::SetInt("b", 3);
        EXPECT_TRUE(Preferences::Flush());
        Preferences::Close();
        ASSERT_TRUE(Preferences::Open(dir));
        EXPECT_EQ(Preferences::GetInt("b"), 3);
        Preferences::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

} // namespace tk
