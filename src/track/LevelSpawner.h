#pragma once
// LevelSpawner: holds the level templates of the track scene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk {
class Template;
}

namespace tk::game {

class LevelSpawner : public Component {
public:
    static inline Ref<LevelSpawner> Instance;

    std::vector<const Template*> levelTemplateList;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    EventToken stateChangedToken_;
};

} // namespace tk::game
