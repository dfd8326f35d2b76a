/*
 * Checks a process-wide key-value store kept as one JSON file, largely by looking at what it
 * leaves on disk. Open reads the file into memory, the setters change only memory, Flush writes,
 * and Close followed by Open stands for a restart. Open returns false when it had to drop
 * something or could not read the file, yet the setters and Flush can still be called afterwards.
 * The fixture gives each test its own directory, where tests plant damaged files, links or
 * leftover temporaries, and the store is closed before it is opened again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <climits>
#include <csignal>
#include <functional>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/prefs/Preferences.h"
#include "support/ScratchDir.h"

namespace tk {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so callers
// compare with text that is not empty.
std::string FileContents(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Root reads whatever the permission bits say; while this lives, the calling
// thread gives up that override and meets the bits as a user would.
class AsAUser {
public:
    // Does nothing for an ordinary user. For root it saves the current capability sets and clears
    // two bits in the effective set only; the permitted set keeps them, which is what lets the
    // destructor raise them again. If either system call fails, dropped_ stays false and ok()
    // reports it.
    AsAUser()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = { saved_[0], saved_[1] };
        // Both capabilities have numbers below 32, so their bits are in the first of the two
        // 32-bit words.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~AsAUser()
    {
        // Without a successful drop, saved_ may never have been filled, and writing it back would
        // clear the thread's capabilities.
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities when it is destroyed, while the first object still
    // counts on their absence.
    AsAUser(const AsAUser&) = delete;
    AsAUser& operator=(const AsAUser&) = delete;
    bool ok() const { return ::geteuid() != 0 || dropped_; }

private:
    // Version 3 of the interface passes 64-bit sets as two structures, hence the arrays of two. A
    // pid of 0 means the calling thread.
    __user_cap_header_struct header_ { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved_[2] {};
    bool dropped_ = false;
};

} // namespace

class PreferencesStore : public ::testing::Test {
protected:
    // The directory is named after the test and removed, not created: tests that open the store at
    // once also cover a missing directory, and those that plant files first create it themselves.
    void SetUp() override
    {
        dir = test::ScratchPath(std::string("prefs-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    // Runs even when an ASSERT ends the test early, so an open store does not reach the next test.
    // Some tests have closed it already, so a second Close must do no harm.
    void TearDown() override { Preferences::Close(); }
    std::string FileText() const
    {
        std::ifstream in(dir + "/" + Preferences::FILE_NAME);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the directory that begin with `prefix`, sorted.
    std::vector<std::string> Named(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with(prefix))
                names.push_back(entry.path().string());
        // Directory iteration has no defined order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The prefix matches both the plain .tmp name and the longer ones that add a process id and a
    // number.
    std::vector<std::string> Temporaries() const { return Named(std::string(Preferences::FILE_NAME) + ".tmp"); }
    std::vector<std::string> Asides() const { return Named(std::string(Preferences::FILE_NAME) + ".corrupt-"); }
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
    // The default differs from the stored 0, so a lost key would read as 1 and be noticed.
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
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_EQ(Temporaries(), std::vector<std::string> {});
    Preferences::Close();
    // A torn temporary from an earlier crash is never read and is removed at
    // the next start.
    std::ofstream(dir + "/" + Preferences::FILE_NAME + ".tmp") << "{\"a\": 9";
    ASSERT_TRUE(Preferences::Open(dir));
    // The torn temporary holds 9, so any use of it would show here.
    EXPECT_EQ(Preferences::GetInt("a"), 2);
    EXPECT_EQ(Temporaries(), std::vector<std::string> {});
}

// A flush with nothing changed since the file was read or written writes
// nothing (a run start stores the chosen character every time; syncing the
// disk for it cost milliseconds on the frame). Each write replaces the file,
// so its inode tells whether one happened.
TEST_F(PreferencesStore, AFlushWithNothingChangedWritesNothing)
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns
    // one. If stat fails, the result is 0.
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat((dir + "/" + Preferences::FILE_NAME).c_str(), &st), 0);
        return st.st_ino;
    };
    ASSERT_TRUE(Preferences::Open(dir));
    Preferences::SetInt("character", 2);
    Preferences::SetString("name", "민지");
    ASSERT_TRUE(Preferences::Flush());
    const ino_t written = inode();
    // The steps run in order, each on the state the one before left. Setting "character" to 3
    // writes the first time and not the second, and the last step still has that key to remove.
    const struct {
        const char* what;
        std::function<void()> change;
        bool writes;
    } steps[] = {
        { "nothing", [] {}, false },
        { "the same number", [] { Preferences::SetInt("character", 2); }, false },
        { "the same text", [] { Preferences::SetString("name", "민지"); }, false },
        { "a key that is not there", [] { Preferences::DeleteKey("absent"); }, false },
        { "another number", [] { Preferences::SetInt("character", 3); }, true },
        { "the same number again", [] { Preferences::SetInt("character", 3); }, false },
        { "a number where a text was", [] { Preferences::SetInt("name", 0); }, true },
        { "a key removed", [] { Preferences::DeleteKey("name"); }, true },
        { "everything removed", [] { Preferences::DeleteAll(); }, true },
    };
    ino_t last = written;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_TRUE(Preferences::Flush());
        // Compared with the inode just before the step, not with the first one: the file system
        // may reuse the number of a file that was replaced earlier.
        EXPECT_EQ(inode() != last, step.writes);
        last = inode();
    }
    Preferences::Close();
    // Read back as it is, the file is not written again either.
    ASSERT_TRUE(Preferences::Open(dir));
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_EQ(inode(), last);
}

TEST_F(PreferencesStore, CorruptFileIsKeptAsideAndStoreStartsEmpty)
{
    fs::create_directories(dir);
    // Not a JSON object at all; a bad value inside an object drops only its
    // key (below).
    for (const char* broken : { "{\"a\": 1", "[1, 2]", "\"a\"", "", "{\"a\": \"\xff\"}" }) {
        SCOPED_TRACE(broken);
        std::ofstream(dir + "/" + Preferences::FILE_NAME) << broken;
        testing::internal::CaptureStderr();
        // False reports the loss, but the store is open and empty: the set and flush below must
        // work, and the next Open must succeed despite the file kept aside.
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
        // Cleared so that the count of kept files in the next round cannot be met by this round's
        // file.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

TEST_F(PreferencesStore, WhatCannotBeReadIsLeftAsItIsAndNeverWritten)
{
    const std::string original = R"({"a": 1})";
    struct Row {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Row rows[] = {
        { "a file without read permission",
            [&](const std::string& path) {
                std::ofstream(path) << original;
                fs::permissions(path, fs::perms::none);
            } },
        // Opening a FIFO for reading waits for a writer that never comes.
        { "a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "a directory", [](const std::string& path) { fs::create_directory(path); } },
        { "a link to itself", [](const std::string& path) { fs::create_symlink(path, path); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string path = dir + "/" + Preferences::FILE_NAME;
        row.make(path);
        // symlink_status looks at the entry itself; following the link to itself would only give
        // an error.
        fs::file_type type = fs::symlink_status(path).type();
        {
            // The inner block ends this object's life before the checks below, so they run with
            // the full rights back.
            AsAUser user;
            ASSERT_TRUE(user.ok());
            testing::internal::CaptureStderr();
            EXPECT_FALSE(Preferences::Open(dir));
            Preferences::SetInt("a", 2);
            EXPECT_FALSE(Preferences::Flush());
            std::string warning = testing::internal::GetCapturedStderr();
            EXPECT_NE(warning.find("warning: cannot read the preferences"), std::string::npos) << warning;
            Preferences::Close();
        }
        EXPECT_EQ(fs::symlink_status(path).type(), type);
        if (type == fs::file_type::regular) {
            // An ordinary user needs the read bit back before the contents can be compared.
            fs::permissions(path, fs::perms::owner_read);
            EXPECT_EQ(FileContents(path), original);
        }
        EXPECT_EQ(Temporaries(), std::vector<std::string> {});
        EXPECT_EQ(Asides(), std::vector<std::string> {});
    }
}

TEST_F(PreferencesStore, ABadValueDropsOnlyItsKeyAndTheOriginalIsKeptAside)
{
    // Values that are neither text nor a 32-bit integer. The large ones catch silent narrowing:
    // 1099511627776 is 2^40, whose low 32 bits are 0, 18446744073709551615 would become -1, and
    // 2147483648 is one above the largest int.
    for (const char* bad : { "1.5", "true", "null", "[1]", R"({"x": 1})", "1099511627776", "-1099511627776",
             "2147483648", "-2147483649", "18446744073709551615" }) {
        SCOPED_TRACE(bad);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // "edge" and "low" sit exactly on the int limits and must survive, so the range check may
        // not be off by one.
        std::string original = std::string(R"({"edge": 2147483647, "low": -2147483648, "name": "kin", "bad": )") + bad + "}";
        std::ofstream(dir + "/" + Preferences::FILE_NAME) << original;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Preferences::Open(dir));
        std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("dropped the value \"bad\""), std::string::npos) << warning;
        EXPECT_FALSE(Preferences::HasKey("bad"));
        auto asides = Asides();
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(FileContents(asides[0]), original);
        // No Flush comes before this Close, so what the next Open finds was written by the first
        // Open itself.
        Preferences::Close();
        // The other keys are back on disk already, without the bad one.
        ASSERT_TRUE(Preferences::Open(dir));
        EXPECT_EQ(Preferences::GetInt("edge"), INT_MAX);
        EXPECT_EQ(Preferences::GetInt("low"), INT_MIN);
        EXPECT_EQ(Preferences::GetString("name"), "kin");
        EXPECT_FALSE(Preferences::HasKey("bad"));
        Preferences::Close();
    }
}

TEST_F(PreferencesStore, DamagedFilesWithinOneSecondAreEachKeptAside)
{
    fs::create_directories(dir);
    std::vector<std::string> damaged = { R"({"a": 1)", R"({"a": 1.5})", "[2]" };
    // Each round overwrites the main file with new damage. If a later round took an aside name
    // already in use, an earlier text would be missing from the list below.
    for (auto& text : damaged) {
        std::ofstream(dir + "/" + Preferences::FILE_NAME) << text;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Preferences::Open(dir));
        testing::internal::GetCapturedStderr();
        Preferences::Close();
    }
    std::vector<std::string> kept;
    for (auto& aside : Asides())
        kept.push_back(FileContents(aside));
    // Asides come sorted by name, which need not be the order they were made in, so both lists are
    // sorted by content.
    std::sort(kept.begin(), kept.end());
    std::sort(damaged.begin(), damaged.end());
    EXPECT_EQ(kept, damaged);
}

TEST_F(PreferencesStore, ALinkedFileIsReadAndReplacedWhereItPoints)
{
    std::string elsewhere = dir + "-elsewhere";
    // The same target is named once by its path from dir and once relative to the link. The
    // relative form resolves from the link's directory, not from the working directory of the
    // process.
    for (std::string target : { elsewhere + "/prefs.json", "../" + fs::path(elsewhere).filename().string() + "/prefs.json" }) {
        SCOPED_TRACE(target);
        fs::remove_all(dir);
        fs::remove_all(elsewhere);
        fs::create_directories(dir);
        fs::create_directories(elsewhere);
        std::ofstream(elsewhere + "/prefs.json") << R"({"a": 1})";
        std::string link = dir + "/" + Preferences::FILE_NAME;
        fs::create_symlink(target, link);
        ASSERT_TRUE(Preferences::Open(dir));
        EXPECT_EQ(Preferences::GetInt("a"), 1);
        Preferences::SetInt("a", 2);
        ASSERT_TRUE(Preferences::Flush());
        Preferences::Close();
        // Renaming a new file over the link's own name would replace the link and leave the target
        // with the old value.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), target);
        ASSERT_TRUE(Preferences::Open(dir));
        EXPECT_EQ(Preferences::GetInt("a"), 2);
        Preferences::Close();
        // Only prefs.json may remain beside the target; a leftover temporary would make the count
        // 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    }
    // This directory lies outside dir, so SetUp does not clear it.
    fs::remove_all(elsewhere);
}

TEST_F(PreferencesStore, LinksAtTemporaryNamesAreNeverFollowed)
{
    fs::create_directories(dir);
    std::string victim = dir + "-victim";
    std::ofstream(victim) << "not yours";
    // Opened before the links are made, because Open removes leftovers such as the plain .tmp name
    // and the flush would then not meet them.
    ASSERT_TRUE(Preferences::Open(dir));
    // The name older builds used, and the first names a flush of this
    // process tries.
    std::string base = dir + "/" + Preferences::FILE_NAME + ".tmp";
    fs::create_symlink(victim, base);
    // These take the numbers 0 to 299 for this process id. Flush still has to succeed, by a name
    // or a way that does not write through a link.
    for (int i = 0; i < 300; ++i)
        fs::create_symlink(victim, base + "-" + std::to_string(::getpid()) + "-" + std::to_string(i));
    Preferences::SetInt("a", 3);
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_EQ(FileContents(victim), "not yours");
    // A link renamed into place would make the preferences file itself point at the victim.
    EXPECT_FALSE(fs::is_symlink(dir + "/" + Preferences::FILE_NAME));
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(dir));
    EXPECT_EQ(Preferences::GetInt("a"), 3);
    fs::remove(victim);
}

TEST_F(PreferencesStore, StaleTemporariesAreRemovedAtStartOnesOfARunningProcessKept)
{
    fs::create_directories(dir);
    long dead = 4194303;
    // Looks downwards for a process id that is not in use. Signal 0 sends nothing and only tests
    // for existence; a failure other than ESRCH, such as EPERM, means the process exists, so the
    // search goes on.
    while (dead > 2 && (::kill(static_cast<pid_t>(dead), 0) == 0 || errno != ESRCH))
        --dead;
    std::string victim = dir + "-victim";
    std::ofstream(victim) << "not yours";
    std::string base = dir + "/" + Preferences::FILE_NAME + ".tmp";
    std::ofstream(base) << "{";
    std::ofstream(base + "-" + std::to_string(dead) + "-0") << "{\"a\":";
    // Removing this stale entry must delete the link and leave its target alone.
    fs::create_symlink(victim, base + "-" + std::to_string(dead) + "-1");
    std::string running = base + "-1-0"; // the first process of this system is running
    std::ofstream(running) << "{}";
    ASSERT_TRUE(Preferences::Open(dir));
    EXPECT_EQ(Temporaries(), std::vector<std::string> { running });
    EXPECT_EQ(FileContents(victim), "not yours");
    fs::remove(victim);
}

} // namespace tk
