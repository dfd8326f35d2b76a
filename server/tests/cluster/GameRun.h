#pragma once
// The game itself run headless by its built-in player, as a test's client.

#include <filesystem>
#include <string>
#include <vector>

#include "ServerFixture.h"

namespace tk::server::test {

struct GameRun {
    int status = -1; // the game's exit status
    Json report; // its run report; null when it wrote none
    std::string log; // what it printed
};

// Plays `frames` frames with seed 7 in `dataDir` (made by the game when
// new), with `args` added (such as --backend URL).
GameRun PlayGame(const std::filesystem::path& dataDir, int frames, const std::vector<std::string>& args = {});

// The device id the game made in `dataDir`.
std::string DeviceIdIn(const std::filesystem::path& dataDir);

} // namespace tk::server::test
