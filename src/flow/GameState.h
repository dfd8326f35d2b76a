#pragma once

namespace tk::game {

// Only Prepare, Playing and GameOver are ever entered.
enum class GameState {
    Prepare = 0,
    Playing = 1,
    Paused = 2,
    PreGameOver = 3,
    GameOver = 4,
};

} // namespace tk::game
