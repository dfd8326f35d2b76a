#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "app/Application.h"
#include "app/BackendLaunch.h"
#include "platform/os/DataFolder.h"
#include "platform/os/DeviceId.h"
#include "support/FolderSnapshot.h"
#include "support/GameProcess.h"
#include "support/ScratchDir.h"

namespace tk::test {

namespace fs = std::filesystem;

namespace {

// Whether process `pid` holds an exclusive flock on the file at `path`, as
// the kernel lists it (looking takes no lock of its own).
bool HoldsLock(pid_t pid, const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, owner, where;
        fields >> number >> kind >> advisory >> mode >> owner >> where;
        if (kind == "FLOCK" && mode == "WRITE" && owner == std::to_string(pid)
            && where.ends_with(":" + std::to_string(info.st_ino)))
            return true;
    }
    return false;
}

// Polls `ready` until it holds, the game ends or a minute has passed.
bool WaitFor(GameProcess& game, const std::function<bool()>& ready)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
        if (game.Ended() || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

// A second game on a folder that a running game holds says so, exits with
// status 2 and changes nothing in it: not the preferences, the device id or
// the database. The first one is stopped meanwhile, so that anything that
// changes is the second one's doing. Once the first has died (killed, with
// no chance to clean up) the folder is free again.
TEST(OneGamePerDataFolder, ASecondGameTouchesNothingAndExitsWithStatus2)
{
    const std::string dir = ScratchDir("one-game");
    const fs::path folder = dir;
    GameProcess first({ "--headless", "--autoplay", "--seed", "7", "--frames", "100000000", "--data-dir", dir });
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(WaitFor(first, [&] {
        return HoldsLock(first.pid(), (folder / DataFolder::LOCK_FILE).string())
            && fs::exists(folder / DeviceId::FILE_NAME) && fs::exists(folder / app::EMBEDDED_DATABASE);
    })) << first.Errors();
    first.Signal(SIGSTOP);
    const auto before = FolderSnapshot(folder);

    for (const char* mode : { "--headless", "--offscreen" }) {
        SCOPED_TRACE(mode);
        std::string errors;
        EXPECT_EQ(GameProcess::Run({ mode, "--autoplay", "--frames", "600", "--data-dir", dir }, &errors),
            app::EXIT_DATA_FOLDER_REFUSED);
        EXPECT_NE(errors.find("another game is running on the data folder " + dir), std::string::npos) << errors;
        EXPECT_EQ(FolderSnapshot(folder), before);
    }

    first.Signal(SIGKILL);
    first.Wait();
    std::string errors;
    EXPECT_EQ(GameProcess::Run({ "--headless", "--frames", "30", "--data-dir", dir }, &errors), 0) << errors;
    EXPECT_EQ(FolderSnapshot(folder).at(DeviceId::FILE_NAME), before.at(DeviceId::FILE_NAME));
}

// A folder that is not the game's is refused before anything is written in
// it, with the reason and status 2; one the game made is private to it, and
// the game's again at the next start.
TEST(OneGamePerDataFolder, AFolderOfOtherFilesIsRefusedAndANewOneIsPrivate)
{
    const std::string dir = ScratchDir("not-the-games");
    std::ofstream(dir + "/notes.txt") << "mine";
    fs::create_directory(dir + "/photos");
    const auto before = FolderSnapshot(dir);
    std::string errors;
    EXPECT_EQ(GameProcess::Run({ "--headless", "--frames", "30", "--data-dir", dir }, &errors), app::EXIT_DATA_FOLDER_REFUSED);
    EXPECT_NE(errors.find("holds files that are not the game's"), std::string::npos) << errors;
    EXPECT_EQ(FolderSnapshot(dir), before);

    const std::string fresh = dir + "-new/tumblekin";
    fs::remove_all(dir + "-new");
    EXPECT_EQ(GameProcess::Run({ "--headless", "--autoplay", "--frames", "300", "--data-dir", fresh }, &errors), 0) << errors;
    auto written = FolderSnapshot(fresh);
    EXPECT_EQ(written.at("."), "700 folder");
    written.erase(".");
    for (auto& [name, entry] : written)
        EXPECT_EQ(entry.substr(0, 4), "600 ") << name;
    // Every file it wrote is its own: the next start takes the folder.
    EXPECT_TRUE(written.count("wallet.json")) << "the daily reward was collected";
    EXPECT_EQ(GameProcess::Run({ "--headless", "--frames", "30", "--data-dir", fresh }, &errors), 0) << errors;
    fs::remove_all(dir + "-new");
}

} // namespace tk::test
