/*
 * Hands the plane's body over to physics when the player enters the trigger, by turning gravity on
 * and kinematic off; an empty body reference leaves it alone.
 */
#include "track/BrokenPlane.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(BrokenPlane) { type.Field("brokenPlaneRigidbody", &BrokenPlane::brokenPlaneRigidbody); }

void BrokenPlane::OnTriggerEnter(Collider& other)
{
    if (!other.sceneObject().CompareTag("Player") || !brokenPlaneRigidbody)
        return;
    brokenPlaneRigidbody->SetUseGravity(true);
    brokenPlaneRigidbody->SetKinematic(false);
}

} // namespace tk::game
