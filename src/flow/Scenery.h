#pragma once
// Scenery: a part of the game scene under the game manager that puts itself
// back for a fresh run (the forest). The game manager resets it as the
// scene starts and whenever the scene is wiped between runs, without
// knowing what it is.

namespace tk::game {

class Scenery {
public:
    virtual ~Scenery() = default;
    virtual void ResetForRun() = 0;
};

} // namespace tk::game
