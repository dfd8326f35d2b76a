#pragma once
// Demo behaviour: turns its object about y at a steady rate.

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

namespace tk::demo {

class DemoSpinner : public Component {
public:
    float degreesPerSecond = 90;
    void OnFrame() override;
};

} // namespace tk::demo
