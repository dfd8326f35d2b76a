#pragma once
// RunSummary: what the game flow tells those who follow a session from
// outside (the run report) about its runs, so that they need not read the
// managers' state.

#include "platform/core/Event.h"

namespace tk::game {

struct RunResult {
    int score = 0;
    int coins = 0; // collected during the run
};

class RunSummary {
public:
    // A run began (the game entered Playing).
    static inline Event<> RunStarted;
    // A run ended (the game entered GameOver).
    static inline Event<const RunResult&> RunEnded;
    // A holder of the track was laid ahead.
    static inline Event<> HolderLaid;
};

} // namespace tk::game
