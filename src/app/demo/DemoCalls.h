#pragma once
// Demo behaviour: runs its list of calls (as a button's onClick names them)
// `delay` seconds after the scene starts, so that a preview of a panel can
// open it and start its show without anyone pressing a button.

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace tk::demo {

class DemoCalls : public Component {
public:
    float delay = 0;
    UiEvent<> calls;
    void OnStart() override;

private:
    Routine CRCallLater();
};

} // namespace tk::demo
