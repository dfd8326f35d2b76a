#pragma once
// Names of the game scene's objects that code finds by name below an object
// it holds a reference to, rather than through a reference of its own. The
// scene generator (tools/scenes/scenekit.py) reads them from this file, so
// the scene and the code spell them alike.
#include <string_view>

namespace tk::game::scene_names {

// A sign-in window's card (a child of the window) and the display-name
// field on it: the path "Background/InputField".
inline constexpr std::string_view WINDOW_CARD = "Background";
inline constexpr std::string_view NAME_FIELD = "InputField";

// The label of a best-score holder on the menu, and of the coin holder.
inline constexpr std::string_view HOLDER_SCORE = "Score";
inline constexpr std::string_view HOLDER_COINS = "Text";

// The parts of a leaderboard row that its controller fills and colours.
inline constexpr std::string_view ROW_MEDAL = "Medal";
inline constexpr std::string_view ROW_RANK = "Rank";
inline constexpr std::string_view ROW_NAME = "Name";
inline constexpr std::string_view ROW_SCORE = "Score";

} // namespace tk::game::scene_names
