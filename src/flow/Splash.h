#pragma once
// Splash: a start-up cover that removes its own object a second after the
// first frame.

#include "platform/core/Component.h"

namespace tk::game {

class Splash : public Component {
public:
    static constexpr float LIFETIME = 1.0f;
    void OnStart() override;

private:
    Routine CRRemoveSelf();
};

} // namespace tk::game
