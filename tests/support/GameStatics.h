#pragma once
// GameStatics: the one place that knows every static the game's classes keep
// (single-instance pointers, static events, counters), and puts them back as
// the program starts them. Tests call it so that no test sees another's
// leftovers.

namespace tk::game {

class GameStatics {
public:
    static void Reset();
};

} // namespace tk::game
