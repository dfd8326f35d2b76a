/*
 * Checks when a folder may be claimed for the game's data: the modes of what a claim creates, the
 * contents it accepts, the reasons it refuses and the lock between claims. The tests work in
 * scratch folders and go through one helper that returns the folder, the refusal and its
 * explanation together. A claim lasts as long as its DataFolder object, so the result has to be
 * kept while the lock matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/os/DataFolder.h"
#include "support/FolderSnapshot.h"
#include "support/ScratchDir.h"

namespace tk::test {

namespace fs = std::filesystem;

namespace {

// The base names passed to every claim; temporary, corrupt and database side files are recognised
// as variants of them.
const std::vector<std::string> OWN = { "preferences.json", "device-id", "backend.db" };

// The mask keeps the permission, set-id and sticky bits and drops the file type. If stat fails the
// zeroed struct gives 0, which matches none of the expected modes.
unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The folder is null when the claim is refused; refusal and why then tell the reason.
struct Claimed {
    std::unique_ptr<DataFolder> folder;
    DataFolder::Refusal refusal = DataFolder::Refusal::None;
    std::string why;
};

Claimed Claim(const std::string& path)
{
    Claimed c;
    c.folder = DataFolder::Claim(path, OWN, c.refusal, c.why);
    return c;
}

} // namespace

TEST(DataFolder, AMissingFolderIsMadePrivateAndAnExistingOneKeepsItsMode)
{
    std::string root = ScratchDir("data-folder-modes");
    // Three levels are missing, and each one created on the way must be private, not just the
    // last.
    std::string fresh = root + "/missing/parent/tumblekin";
    Claimed made = Claim(fresh);
    ASSERT_TRUE(made.folder) << made.why;
    EXPECT_EQ(ModeOf(fresh), 0700u);
    EXPECT_EQ(ModeOf(root + "/missing/parent"), 0700u);
    EXPECT_EQ(ModeOf(root + "/missing"), 0700u);
    EXPECT_EQ(ModeOf(fresh + "/" + DataFolder::LOCK_FILE), 0600u);

    // The mode is set with chmod because the one a new directory gets depends on the umask.
    std::string shared = root + "/shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0755);
    Claimed existing = Claim(shared);
    ASSERT_TRUE(existing.folder) << existing.why;
    EXPECT_EQ(ModeOf(shared), 0755u);
}

// What the game leaves in its folder is no reason to refuse it; anything
// else is, and then nothing in the folder changes, not even a lock file.
TEST(DataFolder, OnlyAFolderOfTheGamesOwnFilesIsClaimed)
{
    const char* own[] = { "preferences.json", "preferences.json.tmp-123-0", "preferences.json.corrupt-20261225-101010",
        "device-id", "device-id.new-77-abcdef", "device-id.corrupt-20261225-101010-2", "backend.db", "backend.db-wal",
        "backend.db-shm", "backend.db-journal", "backend.db.corrupt-20261225-101010", "backend.db.corrupt-20261225-101010-wal",
        "lock" };
    std::string ours = ScratchDir("data-folder-ours");
    for (const char* name : own)
        std::ofstream(ours + "/" + name) << name;
    Claimed claimed = Claim(ours);
    EXPECT_TRUE(claimed.folder) << claimed.why;

    // Several are near misses: "backend.dbx" and "device-id2" begin with a name of the game's but
    // are no variant of it, so a plain prefix test would let them in.
    const char* foreign[] = { "notes.txt", ".hidden", "preferences.json~", "backend.dbx", "device-id2", "lock.old", "etc" };
    for (const char* name : foreign) {
        SCOPED_TRACE(name);
        std::string dir = ScratchDir("data-folder-foreign");
        // One of the game's own files lies beside the foreign one, to show that it does not make
        // up for it.
        std::ofstream(dir + "/device-id") << "0123456789abcdef0123456789abcdef\n";
        if (std::string(name) == "etc")
            fs::create_directory(dir + "/etc");
        else
            std::ofstream(dir + "/" + name) << "not the game's";
        // Taken before the claim, so that a lock file or any other trace of the refused attempt
        // shows as a difference.
        auto before = FolderSnapshot(dir);
        Claimed refused = Claim(dir);
        EXPECT_FALSE(refused.folder);
        EXPECT_EQ(refused.refusal, DataFolder::Refusal::NotOurs);
        EXPECT_NE(refused.why.find(name), std::string::npos) << refused.why;
        EXPECT_EQ(FolderSnapshot(dir), before);
    }
}

TEST(DataFolder, SomethingThatIsNoFolderIsRefused)
{
    std::string root = ScratchDir("data-folder-file");
    std::ofstream(root + "/file") << "x";
    Claimed file = Claim(root + "/file");
    EXPECT_FALSE(file.folder);
    EXPECT_EQ(file.refusal, DataFolder::Refusal::Unusable);
    // A folder cannot be created beneath a regular file, so this is unusable too, and the file
    // must keep its content.
    Claimed below = Claim(root + "/file/below");
    EXPECT_FALSE(below.folder);
    EXPECT_EQ(below.refusal, DataFolder::Refusal::Unusable);
    EXPECT_EQ(FileBytes(root + "/file"), "x");
}

// Each claim is an open file of its own, so a second claim in this process
// meets the lock just as another process does.
TEST(DataFolder, OneClaimAtATimeUntilTheHolderLetsGo)
{
    std::string dir = ScratchDir("data-folder-lock");
    Claimed first = Claim(dir);
    ASSERT_TRUE(first.folder) << first.why;
    Claimed second = Claim(dir);
    EXPECT_FALSE(second.folder);
    EXPECT_EQ(second.refusal, DataFolder::Refusal::InUse);
    EXPECT_NE(second.why.find(dir), std::string::npos);
    // Destroying the folder object gives up the lock. The refused second claim must not have
    // released it earlier or kept a hold on it.
    first.folder.reset();
    Claimed third = Claim(dir);
    EXPECT_TRUE(third.folder) << third.why;
}

} // namespace tk::test
