#pragma once
// BottomTrigger: a trigger volume that announces, each physics step, that
// something is stuck inside it.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tk::game {

class BottomTrigger : public Component {
public:
    static inline Event<> PlayerGotStuck;

    void OnTriggerStay(Collider& other) override;
};

} // namespace tk::game
