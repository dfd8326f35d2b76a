#include "platform/render/Mesh.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace tk {

namespace {

constexpr float PI = 3.14159265358979f;
// Few segments: the look is low-poly with smooth shading, and a software
// rasteriser pays for every vertex.
constexpr int SIDES = 16;   // around round shapes
constexpr int RINGS = 10;   // pole to pole on spheres
constexpr float ROUNDING = 0.1f; // edge radius of the rounded box

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) { }

    uint32_t Vertex(Vec3 position, Vec3 normal)
    {
        mesh_.positions.push_back(position);
        mesh_.normals.push_back(glm::normalize(normal));
        return static_cast<uint32_t>(mesh_.positions.size() - 1);
    }

    // Adds a triangle wound the same way as every other: clockwise seen from
    // the side its normals point to. The order given does not matter.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        auto& p = mesh_.positions;
        auto& n = mesh_.normals;
        Vec3 facing = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(facing, n[a] + n[b] + n[c]) > 0)
            std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), { a, b, c });
    }

    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A grid of (columns + 1) x (rows + 1) vertices from `at(column, row)`,
    // joined into quads.
    template<typename At>
    void Grid(int columns, int rows, At at)
    {
        uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c) {
                auto [position, normal] = at(c, r);
                Vertex(position, normal);
            }
        auto index = [&](int c, int r) { return first + static_cast<uint32_t>(r * (columns + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                Quad(index(c, r), index(c + 1, r), index(c + 1, r + 1), index(c, r + 1));
    }

    // A flat disc at height y facing `up` (+1) or down (-1).
    void Disc(float y, float radius, float up)
    {
        uint32_t centre = Vertex({ 0, y, 0 }, { 0, up, 0 });
        uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
        for (int s = 0; s < SIDES; ++s) {
            float a = 2 * PI * s / SIDES;
            Vertex({ radius * std::cos(a), y, radius * std::sin(a) }, { 0, up, 0 });
        }
        for (int s = 0; s < SIDES; ++s)
            Triangle(centre, first + s, first + (s + 1) % SIDES);
    }

private:
    Mesh& mesh_;
};

struct PointAndNormal {
    Vec3 position, normal;
};

// Each face of a cube spans two axes; `faceAxes[f]` = {normal axis, u axis, v axis}, sign.
constexpr std::array<std::array<int, 3>, 3> FACE_AXES { { { 0, 1, 2 }, { 1, 2, 0 }, { 2, 0, 1 } } };

// Six cube faces on the given grid coordinates, each point mapped by `shape`.
template<typename Shape>
void CubeFaces(MeshBuilder& builder, const std::vector<float>& coords, Shape shape)
{
    int segments = static_cast<int>(coords.size()) - 1;
    for (auto axes : FACE_AXES)
        for (float sign : { -1.0f, 1.0f })
            builder.Grid(segments, segments, [&](int c, int r) {
                Vec3 p;
                p[axes[0]] = 0.5f * sign;
                p[axes[1]] = coords[c];
                p[axes[2]] = coords[r];
                return shape(p, axes[0], sign);
            });
}

// Rings of a surface of revolution about y: `profile(t)` gives (radius, y,
// normal radial part, normal y part) for t from bottom (0) to top (1).
template<typename Profile>
void Revolve(MeshBuilder& builder, int rows, Profile profile)
{
    builder.Grid(SIDES, rows, [&](int c, int r) {
        float a = 2 * PI * c / SIDES;
        Vec4 q = profile(static_cast<float>(r) / rows);
        Vec3 around { std::cos(a), 0, std::sin(a) };
        return PointAndNormal { around * q.x + Vec3(0, q.y, 0), around * q.z + Vec3(0, q.w, 0) };
    });
}

} // namespace

Mesh Mesh::Build(PrimitiveMesh kind)
{
    Mesh mesh;
    MeshBuilder b(mesh);
    switch (kind) {
    case PrimitiveMesh::Box:
        CubeFaces(b, { -0.5f, 0.5f }, [](Vec3 p, int axis, float sign) {
            Vec3 n(0);
            n[axis] = sign;
            return PointAndNormal { p, n };
        });
        break;
    case PrimitiveMesh::RoundedBox: {
        // Grid lines bunched at the edges so that each rounded edge gets even
        // steps of angle; each point is pushed out from the inner box.
        constexpr int STEPS = 2;
        std::vector<float> coords;
        for (int k = 0; k <= STEPS; ++k)
            coords.push_back(-0.5f + ROUNDING - ROUNDING * std::tan(PI / 4 * (1 - float(k) / STEPS)));
        for (int k = STEPS; k >= 0; --k)
            coords.push_back(-coords[k]);
        CubeFaces(b, coords, [](Vec3 p, int, float) {
            Vec3 inner = glm::clamp(p, Vec3(-0.5f + ROUNDING), Vec3(0.5f - ROUNDING));
            Vec3 out = glm::normalize(p - inner);
            return PointAndNormal { inner + out * ROUNDING, out };
        });
        break;
    }
    case PrimitiveMesh::Sphere:
        Revolve(b, RINGS, [](float t) {
            float phi = PI * (t - 0.5f);
            return Vec4(0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
        });
        break;
    case PrimitiveMesh::Cylinder:
        Revolve(b, 1, [](float t) { return Vec4(0.5f, 2 * t - 1, 1, 0); });
        b.Disc(-1, 0.5f, -1);
        b.Disc(1, 0.5f, 1);
        break;
    case PrimitiveMesh::Cone: {
        // Slant normal of a cone of radius 0.5 and height 1.
        Vec2 slant = glm::normalize(Vec2(1, 0.5f));
        Revolve(b, 1, [&](float t) { return Vec4(0.5f * (1 - t) + 0.001f * t, t - 0.5f, slant.x, slant.y); });
        b.Disc(-0.5f, 0.5f, -1);
        break;
    }
    case PrimitiveMesh::Capsule:
        // Two half spheres 1 apart, joined by the straight part between them.
        Revolve(b, RINGS + 1, [](float t) {
            int row = static_cast<int>(std::lround(t * (RINGS + 1)));
            int half = RINGS / 2;
            float phi = PI * (static_cast<float>(row <= half ? row : row - 1) / RINGS - 0.5f);
            float centre = row <= half ? -0.5f : 0.5f;
            return Vec4(0.5f * std::cos(phi), centre + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
        });
        break;
    case PrimitiveMesh::Quad:
        b.Grid(1, 1, [](int c, int r) { return PointAndNormal { { c - 0.5f, r - 0.5f, 0 }, { 0, 0, -1 } }; });
        break;
    }
    return mesh;
}

const Mesh& Mesh::Primitive(PrimitiveMesh kind)
{
    static const std::array<Mesh, PRIMITIVE_MESH_COUNT> meshes = [] {
        std::array<Mesh, PRIMITIVE_MESH_COUNT> all;
        for (int k = 0; k < PRIMITIVE_MESH_COUNT; ++k)
            all[k] = Build(static_cast<PrimitiveMesh>(k));
        return all;
    }();
    return meshes[static_cast<int>(kind)];
}

} // namespace tk
