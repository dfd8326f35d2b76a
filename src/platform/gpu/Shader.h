#pragma once
// Values every shader can read. The game's camera writes "_CamPos" each frame;
// the renderer hands every global vector to each program it draws with, as a
// uniform of the same name (vec4).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/MathTypes.h"

namespace tk {

class Shader {
public:
    static void SetGlobalVector(std::string_view name, Vec4 value);
    // Zero for a name never set.
    static Vec4 GetGlobalVector(std::string_view name);
    static const std::vector<std::pair<std::string, Vec4>>& globalVectors();
    // Forgets every global (between tests, at shutdown).
    static void ClearGlobals();
};

} // namespace tk
