/*
 * Sets the object's z to the target's z plus offsetZ at start and on each frame; without a target
 * it stays put.
 */
#include "track/TrackFollower.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(TrackFollower)
{
    type.Field("target", &TrackFollower::target);
    type.Field("offsetZ", &TrackFollower::offsetZ).Range(-1e5, 1e5);
}

void TrackFollower::Follow()
{
    if (!target)
        return;
    Vec3 p = transform().position();
    p.z = target->position().z + offsetZ;
    transform().SetPosition(p);
}

} // namespace tk::game
