#pragma once
// Demo behaviour: sets a trigger on the animator of its object when the
// scene starts (the lookdev shows a looping state without waiting for the
// game to ask for it).

#include <string>

#include "platform/core/Component.h"

namespace tk::demo {

class DemoTrigger : public Component {
public:
    std::string trigger;
    void OnStart() override;
};

} // namespace tk::demo
