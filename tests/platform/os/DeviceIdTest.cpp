/*
 * Runs DeviceId::Get against a real folder and checks both the id it returns and what it leaves on
 * disk. Tests put a file, a link or a directory where the id belongs, or nothing at all. A missing
 * file gives a new id, content without an id is moved to a device-id.corrupt- neighbour first, and
 * what cannot be read gives no id. The folder is static state of DeviceId, so SetDirectory has to
 * come before Get, and threads share it.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/os/DeviceId.h"

namespace tk::test {

namespace fs = std::filesystem;

class DeviceIdFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ctest runs each test in its own process, side by side.
        dir = fs::path(::testing::TempDir())
            / ("device-id-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that died before TearDown can leave its folder behind, and the old id would then
        // be read back instead of a new one being made.
        fs::remove_all(dir);
        fs::create_directories(dir);
        DeviceId::SetDirectory(dir.string());
    }
    void TearDown() override
    {
        // The setting outlives the fixture, so it must not go on naming a folder that is about to
        // be deleted.
        DeviceId::SetDirectory("");
        fs::remove_all(dir);
    }

    std::optional<std::string> Get()
    {
        why.clear();
        return DeviceId::Get(why);
    }
    static std::string Read(const fs::path& path)
    {
        // A file that cannot be opened reads as an empty string, so comparing with empty content
        // proves nothing unless the file is known to exist.
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test. Directory
    // order is unspecified, so callers check the count before they take an element.
    std::vector<fs::path> Aside() const
    {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("device-id.corrupt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
    fs::path File() const { return dir / DeviceId::FILE_NAME; }

    fs::path dir;
    std::string why;
};

TEST_F(DeviceIdFile, MadeOnceThenReadBack)
{
    auto first = Get();
    ASSERT_TRUE(first) << why;
    EXPECT_THAT(*first, ::testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(Read(File()), *first + "\n");
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Get(), first);
    // Nothing but the id is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // The file is now readable by all and writable by none (0444); Get has to return the same id
    // and also put the mode back to 0600.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Get(), first);
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A file that holds something else is kept aside, byte for byte, before a new
// id is made.
TEST_F(DeviceIdFile, AFileWithoutAnIdIsKeptAsideAndReplaced)
{
    const std::string real = "0123456789abcdef0123456789abcdef";
    // 31 digits and two line ends add up to 33 characters, the same as a well-formed file, so
    // length alone proves nothing. The last entry does hold an id, but behind 4097 blanks, and
    // still counts as having none.
    const std::string broken[] = { "", "0123", std::string(32, 'G'), std::string(31, 'a') + "\n\n",
        std::string(4096, 'a'), "0123456789abcdef 0123456789abcdef", real + "\nsomething else\n", "\"" + real + "\"",
        std::string(4097, ' ') + real };
    for (const std::string& content : broken) {
        SCOPED_TRACE(content.substr(0, 40));
        // Each content needs an empty folder, or the files set aside in earlier rounds would break
        // the count of one below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(File()) << content;
        auto id = Get();
        ASSERT_TRUE(id) << why;
        EXPECT_NE(*id, content);
        ASSERT_EQ(Aside().size(), 1u);
        EXPECT_EQ(Read(Aside()[0]), content);
        EXPECT_EQ(Get(), id);
    }
}

// The id as an editor, another system or a copy by hand may leave it is the
// same id: read as the game writes it, and the file stays as it is.
TEST_F(DeviceIdFile, AnIdWithBlanksOrInUpperCaseIsTheSameId)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
    const std::string forms[] = { id + "\r\n", upper + "\n", " " + id + "\n", id + "\n\n", "\t" + id + "  \r\n\r\n",
        "\n" + upper, id, "0123456789AbCdEf0123456789aBcDeF\n" };
    for (const std::string& content : forms) {
        SCOPED_TRACE(::testing::PrintToString(content));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(File(), std::ios::binary) << content;
        EXPECT_EQ(Get(), id) << why;
        EXPECT_EQ(Read(File()), content);
        EXPECT_TRUE(Aside().empty());
    }
}

// Whatever cannot be read is left as it is, and there is no id.
TEST_F(DeviceIdFile, WhatCannotBeReadIsLeftAlone)
{
    fs::path elsewhere = dir / "elsewhere";
    std::ofstream(elsewhere) << "0123456789abcdef0123456789abcdef\n";
    // The link's target holds a well-formed id, so the failure can come only from the link itself.
    fs::create_symlink(elsewhere, File());
    EXPECT_FALSE(Get());
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
    EXPECT_EQ(Read(elsewhere), "0123456789abcdef0123456789abcdef\n");

    fs::remove(File());
    fs::create_directory(File());
    EXPECT_FALSE(Get());
    EXPECT_TRUE(fs::is_directory(File()));

    DeviceId::SetDirectory("");
    EXPECT_FALSE(Get());
    DeviceId::SetDirectory((dir / "missing").string());
    EXPECT_FALSE(Get());
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(DeviceIdFile, TwoGamesStartingTogetherGetTheSameId)
{
    for (int round = 0; round < 20; ++round) {
        // Both threads must start without a file, so that they compete to make the id.
        fs::remove(File());
        std::optional<std::string> a, b;
        std::string whyA, whyB;
        std::thread first([&] { a = DeviceId::Get(whyA); });
        std::thread second([&] { b = DeviceId::Get(whyB); });
        first.join();
        second.join();
        ASSERT_TRUE(a && b) << whyA << whyB;
        EXPECT_EQ(*a, *b);
    }
}

} // namespace tk::test
