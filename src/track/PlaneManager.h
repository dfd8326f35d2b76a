#pragma once
// PlaneManager: the holder templates the track is laid from; its object is
// the parent of every laid holder. When the game wipes the scene between
// runs, the manager in service takes the holders away and readies the first
// holder to lay again.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace tk {
class Template;
}

namespace tk::game {

class GameManager;

class PlaneManager : public Component {
public:
    static inline Ref<PlaneManager> Instance;

    std::vector<const Template*> planeHolderTemplateList;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void GameManager_TrackCleared(GameManager& game);

    Subscription trackCleared_;
};

} // namespace tk::game
