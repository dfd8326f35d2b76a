// A game source as the Layering_* tests compile it, with the game layer's
// include path. As it stands it must compile: a game file may use the
// engine's headers, glm and nlohmann::json. Built with TK_PROBE_HEADER it
// also includes that library header first, and must not compile.

#ifdef TK_PROBE_HEADER
#define TK_QUOTE(x) #x
#define TK_HEADER(x) TK_QUOTE(x)
#include TK_HEADER(TK_PROBE_HEADER)
#endif

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/MathTypes.h"
#include "platform/os/Window.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/RenderSystem.h"

namespace tk::probe {

float GameSideLength(Vec3 v) { return nlohmann::json(v.x * v.x + v.y * v.y + v.z * v.z).get<float>(); }

} // namespace tk::probe
