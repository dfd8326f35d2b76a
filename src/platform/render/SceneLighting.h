#pragma once
// The sky, the sun and the fog of a scene. The renderer uses the first
// enabled SceneLighting, or these defaults when the scene has none.

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/core/EnabledSet.h"

namespace tk {

struct LightingValues {
    Color skyTop { 0.42f, 0.68f, 0.96f, 1 };
    Color skyHorizon { 0.86f, 0.93f, 0.99f, 1 }; // also the fog colour
    Vec3 sunDirection { -0.35f, -0.8f, 0.45f };  // the way the light travels
    Color sunColor { 1.0f, 0.96f, 0.88f, 1 };
    Color ambientSky { 0.55f, 0.62f, 0.75f, 1 };
    Color ambientGround { 0.35f, 0.33f, 0.30f, 1 };
    float fogStart = 25;
    float fogEnd = 90;
};

class SceneLighting : public Component, public LightingValues {
public:

    ~SceneLighting() override;
    void OnEnable() override;
    void OnDisable() override;

    // What the renderer draws with now.
    static const LightingValues& Current();

private:
    size_t slot_ = EnabledSet<SceneLighting>::NONE;
    static inline EnabledSet<SceneLighting> enabled_;
};

} // namespace tk
