#pragma once
// A stand-in for the system opener: an executable "xdg-open" in a directory
// of its own, put first on PATH for the test's lifetime. Each run appends its
// arguments to a log, one line each, after a line "argc N".

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/LinkOpener.h"

namespace tk::test {

class FakeOpener {
public:
    // `exitStatus`: what the stand-in exits with.
    explicit FakeOpener(int exitStatus = 0)
    {
        dir_ = ::testing::TempDir() + "/opener-" + std::to_string(getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_ = dir_ + "/argv.log";
        std::string script = dir_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ echo \"argc $#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" << log_
                              << "'\nexit " << exitStatus << "\n";
        chmod(script.c_str(), 0755);
        pathBefore_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir_ + ":" + pathBefore_).c_str(), 1);
    }
    ~FakeOpener()
    {
        LinkOpener::WaitForOpeners(10);
        setenv("PATH", pathBefore_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }

    // Every line logged so far, once the openers started have ended.
    std::vector<std::string> Lines() const
    {
        EXPECT_TRUE(LinkOpener::WaitForOpeners(10)) << "an opener did not end";
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string dir_, log_, pathBefore_;
};

} // namespace tk::test
