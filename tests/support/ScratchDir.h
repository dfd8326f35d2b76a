#pragma once
// Folders for one test under the test temp directory, named after the test
// and this process: ctest's parallel runs, the sanitizer build's run and
// other checkouts on the same machine never share one.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace tk::test {

// The path alone; nothing is made or removed.
inline std::string ScratchPath(const std::string& name)
{
    return ::testing::TempDir() + "/tk-" + std::to_string(getpid()) + "-" + name;
}

// An empty folder, made fresh.
inline std::string ScratchDir(const std::string& name)
{
    std::string dir = ScratchPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace tk::test
