#pragma once
// MovingPlane: a plane that slides once the runner lands on it, sideways to
// the other lane or forward along the track.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk::game {

class MovingPlane : public Component {
public:
    Ref<Transform> lPivot;
    Ref<Transform> rPivot;
    Ref<Transform> movingPlane;
    bool changePlayerLane = true;
    bool startAtLeftPos = true;
    float movingSpeed = 40;
    bool hasMove = false;
    bool relateToPlayerSpeed = true;

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool PartsExist() const;
    Routine Slide(Ref<SceneObject> runner);
    float Step(SceneObject& runner, float direction);
};

} // namespace tk::game
