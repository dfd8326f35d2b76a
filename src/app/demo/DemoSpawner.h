#pragma once
// Demo behaviour: clones a template at a steady interval in a routine, lines
// the clones up along x, and removes each one after its lifetime. Prints a
// line when it leaves, so a headless run shows that it worked.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk {
class Template;
}

namespace tk::demo {

class DemoSpawner : public Component {
public:
    const Template* itemTemplate = nullptr;
    Ref<Transform> anchor; // where the row starts; this object if unset
    float interval = 0.5f;
    float lifetime = 2.0f;
    float spacing = 2.0f;

    int spawned() const { return spawned_; }
    void OnStart() override;
    void OnDestroy() override;

private:
    Routine CRSpawn();
    int spawned_ = 0;
};

} // namespace tk::demo
