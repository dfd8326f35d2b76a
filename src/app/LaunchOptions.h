#pragma once
// The command line of the game.

#include <cstdint>
#include <optional>
#include <string>

namespace tk::app {

struct LaunchOptions {
    bool headless = false;
    bool offscreen = false;
    int64_t frames = -1; // -1: until the player quits
    uint64_t seed = 0;
    bool seedGiven = false;
    bool autoplay = false;
    bool benchmark = false;
    std::string screenshot;
    std::string report;
    std::string dataDir;
    std::string backend;
    std::string lang = "ko";
    std::string scene = "game";
    std::string sceneFile;
    std::string assetsDir;
};

// Parses argv. On --help or a bad command line it prints what it must and
// returns nothing, with the exit status in `exitStatus`.
std::optional<LaunchOptions> ParseLaunchOptions(int argc, char** argv, int& exitStatus);

} // namespace tk::app
