#pragma once
// The colour properties of a renderer's material, by name ("_Color",
// "_EmissionColor", ...). Each MeshRenderer owns its copy, so tinting one
// clone never changes another or the template it came from.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/MathTypes.h"

namespace tk {

class Material {
public:
    static constexpr std::string_view COLOR = "_Color";
    static constexpr std::string_view EMISSION = "_EmissionColor";

    void SetColor(std::string_view name, Color value);
    // Opaque white for a property that was never set.
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;

    // Whether lighting and fog apply (an unlit material shows its colour as is).
    bool unlit = false;

    Color color() const { return GetColor(COLOR); }
    void SetColor(Color value) { SetColor(COLOR, value); }

private:
    struct Property {
        std::string name;
        Color value;
    };
    // A handful of properties at most: a flat list beats a map.
    std::vector<Property> colors_;
};

} // namespace tk
