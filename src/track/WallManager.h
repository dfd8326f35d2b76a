#pragma once
// WallManager: holds the wall rows of the track scene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk::game {

class WallManager : public Component {
public:
    static inline Ref<WallManager> Instance;

    std::vector<Ref<SceneObject>> wallList;

    void OnCreate() override;
};

} // namespace tk::game
