/*
 * Walks a table of the primitive meshes and checks each one's vertex and index arrays directly,
 * without drawing anything: extents, unit normals, whole triangles and a common winding. A second
 * test checks that asking twice for a mesh yields one object.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/Mesh.h"

namespace tk::test {
namespace {

struct Shape {
    PrimitiveMesh kind;
    const char* name;
    Vec3 low, high; // bounds
    // False for the quad: it lies in a plane through the origin, so a normal at right angles to it
    // has a zero dot product with each position and could not pass the > 0 check.
    bool convex;    // every normal points away from the centre
};

const Shape SHAPES[] = {
    { PrimitiveMesh::Box, "Box", Vec3(-0.5f), Vec3(0.5f), true },
    { PrimitiveMesh::RoundedBox, "RoundedBox", Vec3(-0.5f), Vec3(0.5f), true },
    { PrimitiveMesh::Sphere, "Sphere", Vec3(-0.5f), Vec3(0.5f), true },
    { PrimitiveMesh::Cylinder, "Cylinder", { -0.5f, -1, -0.5f }, { 0.5f, 1, 0.5f }, true },
    { PrimitiveMesh::Cone, "Cone", Vec3(-0.5f), Vec3(0.5f), true },
    { PrimitiveMesh::Capsule, "Capsule", { -0.5f, -1, -0.5f }, { 0.5f, 1, 0.5f }, true },
    { PrimitiveMesh::Quad, "Quad", { -0.5f, -0.5f, 0 }, { 0.5f, 0.5f, 0 }, false },
};

TEST(MeshTest, PrimitivesHaveTheirBoundsUnitNormalsAndOneWinding)
{
    for (const Shape& shape : SHAPES) {
        const Mesh& mesh = Mesh::Primitive(shape.kind);
        ASSERT_EQ(mesh.positions.size(), mesh.normals.size()) << shape.name;
        ASSERT_FALSE(mesh.indices.empty()) << shape.name;
        // Whole triangles only, so reading t + 1 and t + 2 below stays inside the array.
        ASSERT_EQ(mesh.indices.size() % 3, 0u) << shape.name;

        // Starts inside out so that the first vertex replaces both ends.
        Vec3 low(1e9f), high(-1e9f);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            low = glm::min(low, mesh.positions[i]);
            high = glm::max(high, mesh.positions[i]);
            EXPECT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-4f) << shape.name;
            if (shape.convex) {
                EXPECT_GT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.0f) << shape.name << " vertex " << i;
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], shape.low[axis], 1e-3f) << shape.name << " axis " << axis;
            EXPECT_NEAR(high[axis], shape.high[axis], 1e-3f) << shape.name << " axis " << axis;
        }
        // Every triangle turns the same way relative to its normals, so one
        // face-culling rule serves every mesh.
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            // An assertion, since a bad index must stop the test before it is used to read
            // positions.
            ASSERT_LT(std::max({ a, b, c }), mesh.positions.size()) << shape.name;
            Vec3 facing = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
            // For corners (0,0,0), (0,1,0), (1,0,0) the cross product is (0,0,-1); with normals
            // along +z the dot product is -3 and passes, while the reversed order gives +3 and
            // fails. The small tolerance admits triangles of no area.
            EXPECT_LE(glm::dot(facing, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]), 1e-7f)
                << shape.name << " triangle " << t / 3;
        }
    }
}

TEST(MeshTest, PrimitiveMeshesAreSharedNotRebuilt)
{
    EXPECT_EQ(&Mesh::Primitive(PrimitiveMesh::Sphere), &Mesh::Primitive(PrimitiveMesh::Sphere));
}

} // namespace
} // namespace tk::test
