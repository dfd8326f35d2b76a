#pragma once
// CPU mesh data of the generated primitives. One mesh per primitive exists for
// the whole program; renderers and colliders share it (physics can take hull
// points from `positions`).
//
// Sizes follow the usual unit primitives: box, rounded box, sphere, cone and
// quad span -0.5..0.5; cylinder and capsule have radius 0.5 and stand 2 units
// tall (-1..1) along y. The cone's tip points up (+y). The quad lies in the xy
// plane facing -z, towards a camera that looks along +z.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/MathTypes.h"

namespace tk {

enum class PrimitiveMesh { Box, RoundedBox, Sphere, Cylinder, Cone, Capsule, Quad };
inline constexpr int PRIMITIVE_MESH_COUNT = 7;

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices; // triangles, all wound alike (front faces outwards)

    static const Mesh& Primitive(PrimitiveMesh kind);
    static Mesh Build(PrimitiveMesh kind);
};

} // namespace tk

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<PrimitiveMesh> {
    static constexpr std::pair<const char*, int> values[] = {
        { "Box", 0 }, { "RoundedBox", 1 }, { "Sphere", 2 }, { "Cylinder", 3 },
        { "Cone", 4 }, { "Capsule", 5 }, { "Quad", 6 },
    };
};
} // namespace tk::scene
