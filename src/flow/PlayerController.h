#pragma once
// PlayerController: carries the event through which the runner's death
// reaches the game.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tk::game {

class PlayerController : public Component {
public:
    static inline Event<> PlayerDied;

    // Raises PlayerDied if anyone listens.
    void Die();

    void OnEnable() override;
    void OnDisable() override;

private:
    EventToken stateChangedToken_;
};

} // namespace tk::game
