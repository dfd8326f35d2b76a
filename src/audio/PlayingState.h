#pragma once
// The state of the background music.

namespace tk::game {

enum class PlayingState {
    Playing = 0,
    Paused = 1,
    Stopped = 2,
};

} // namespace tk::game
