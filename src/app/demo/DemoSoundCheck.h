#pragma once
// Demo behaviour: plays every effect of the sound manager in turn over the
// music and prints what the spectrum sampler saw a moment later, so a
// headless run shows (and a windowed one lets you hear) the sounds.

#include "platform/core/Component.h"

namespace tk::demo {

class DemoSoundCheck : public Component {
public:
    float interval = 1.5f;

    void OnStart() override;

private:
    Routine CRPlayEach();
};

} // namespace tk::demo
