/*
 * Slides a plane once, after the player first enters its trigger. OnStart puts it at one pivot,
 * the trigger starts Slide, and Slide calls Step each frame until the distance is covered, either
 * across in x or forward in z.
 */
#include "track/MovingPlane.h"

#include <cmath>

#include "flow/RigidPlayerController.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(MovingPlane)
{
    type.Field("lPivot", &MovingPlane::lPivot).Required();
    type.Field("rPivot", &MovingPlane::rPivot).Required();
    type.Field("movingPlane", &MovingPlane::movingPlane).Required();
    type.Field("changePlayerLane", &MovingPlane::changePlayerLane);
    type.Field("startAtLeftPos", &MovingPlane::startAtLeftPos);
    type.Field("movingSpeed", &MovingPlane::movingSpeed).Range(0, 1000);
    type.Field("relateToPlayerSpeed", &MovingPlane::relateToPlayerSpeed);
}

// The parts are required by the scene file, but the scene may remove them.
bool MovingPlane::PartsExist() const { return movingPlane && lPivot && rPivot; }

void MovingPlane::OnStart()
{
    if (!PartsExist())
        return;
    movingPlane->SetLocalPosition((startAtLeftPos ? lPivot : rPivot)->localPosition());
}

void MovingPlane::OnTriggerEnter(Collider& other)
{
    if (!other.sceneObject().CompareTag("Player") || hasMove)
        return;
    // Set before the routine starts, so a second contact can't start another slide.
    hasMove = true;
    StartRoutine(Slide(&other.sceneObject()));
}

Routine MovingPlane::Slide(Ref<SceneObject> runner)
{
    co_await NextFrame {};
    if (!PartsExist())
        co_return;
    float travel;
    float direction = 1;
    float x = movingPlane->position().x;
    if (changePlayerLane) {
        // Lane mode measures only x, from the plane to the opposite pivot; the other mode takes
        // the full distance between the pivots as its length along z.
        travel = startAtLeftPos ? std::abs(rPivot->position().x - x) : std::abs(lPivot->position().x - x);
        direction = startAtLeftPos ? 1.0f : -1.0f;
    } else {
        travel = glm::distance(lPivot->position(), rPivot->position());
    }
    for (float moved = 0; moved < travel;) {
        // Checked again after each wait, since the runner or a part may have been removed
        // meanwhile.
        if (!runner || !PartsExist())
            co_return;
        // Steps to the left are negative, so the absolute value is summed. The last step isn't
        // shortened: 0.8 per frame over a travel of 3 ends at 3.2.
        moved += std::abs(Step(*runner, direction));
        co_await EndOfFrame {};
    }
}

float MovingPlane::Step(SceneObject& runner, float direction)
{
    // Read afresh on each step and written over the configured speed; a runner at 20 moves the
    // plane at 19.
    if (relateToPlayerSpeed && !changePlayerLane)
        if (auto* controller = runner.GetComponent<RigidPlayerController>())
            movingSpeed = 0.95f * controller->playerSpeed.z;
    float step = Time::deltaTime() * direction * movingSpeed;
    Vec3 p = movingPlane->position();
    if (changePlayerLane)
        p.x += step;
    else
        p.z += step;
    movingPlane->SetPosition(p);
    return step;
}

} // namespace tk::game
