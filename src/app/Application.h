#pragma once
// The game application: sets up the engine and its systems from the launch
// options, loads the first scene, and runs the frame loop.

#include "app/LaunchOptions.h"

namespace tk::app {

// Exit statuses.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_BROKEN_INSTALLATION = 2; // a scene, template or settings file does not load
inline constexpr int EXIT_DATA_FOLDER_REFUSED = 2;  // another game holds the data folder, or it is not the game's

int RunApplication(const LaunchOptions& options);

// The assets folder: --assets, else ../assets beside the program, else the
// source tree's.
std::string FindAssetsDirectory(const LaunchOptions& options);

} // namespace tk::app
