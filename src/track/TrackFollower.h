#pragma once
// TrackFollower: keeps its object level with a target along the track (z),
// at a fixed distance, leaving x and y alone. The kill zone under the track
// and the sweeper behind the camera travel with the run this way.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk::game {

class TrackFollower : public Component {
public:
    Ref<Transform> target;
    // Distance ahead of the target (negative: behind).
    float offsetZ = 0;

    void OnStart() override { Follow(); }
    void OnFrame() override { Follow(); }

private:
    void Follow();
};

} // namespace tk::game
