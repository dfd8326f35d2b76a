#pragma once
// Where the game keeps the player's data: --data-dir, else
// $XDG_DATA_HOME/tumblekin, else ~/.local/share/tumblekin.

#include <string>

namespace tk {

std::string DefaultDataDirectory();

} // namespace tk
