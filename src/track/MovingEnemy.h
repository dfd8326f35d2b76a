#pragma once
// MovingEnemy: shuttles a moving part between two end points, pausing at
// each end.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk::game {

class MovingEnemy : public Component {
public:
    Ref<Transform> pos1;
    Ref<Transform> pos2;
    Ref<Transform> movingEnemy;
    float delayBetweenTransform = 1;
    float movingEnemyMovingTime = 1;

    void OnStart() override;

private:
    bool PartsExist() const;
    Routine Shuttle();
};

} // namespace tk::game
