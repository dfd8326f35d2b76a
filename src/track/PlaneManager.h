#pragma once
// PlaneManager: the holder templates the track is laid from; its object is
// the parent of every laid holder.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Template;
}

namespace tk::game {

class PlaneManager : public Component {
public:
    static inline Ref<PlaneManager> Instance;

    std::vector<const Template*> planeHolderTemplateList;

    void OnCreate() override;
};

} // namespace tk::game
