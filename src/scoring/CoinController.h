#pragma once
// CoinController: one coin on the track. It grows in when placed, bobs and
// spins while it waits, and on pickup pops, shrinks away and removes itself.

#include "platform/core/Component.h"

namespace tk::game {

class CoinController : public Component {
public:
    static constexpr float BOUNCE_HEIGHT = 0.5f;
    static constexpr float HALF_BOUNCE_SECONDS = 0.5f;
    static constexpr float TURN_PER_FRAME = 2;
    static constexpr float FLY_UP_HEIGHT = 10;

    // Set when the coin flies off; ends the bobbing.
    bool stop = false;

    // Flies the coin up and parks it under the wallet's object.
    void GoUp();

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine ScaleUp();
    Routine Bounce();
    Routine Rotate();
    Routine ScaleDownThenDestroy();
    Routine Up();
    void SetHeight(float y);
};

} // namespace tk::game
