/*
 * Draws the enabled mesh renderers into a camera's target with one instanced call per primitive
 * mesh and list. Collect splits them into opaque and see-through lists, DrawInstances streams a
 * list to the GPU, and the sky goes between the two passes. State uploads the meshes once and
 * shares them between cameras, while the lists are refilled for each camera. A GL context must be
 * current when a Renderer is constructed, used or destroyed.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StableOrder.h"
#include "platform/core/Transform.h"
#include "platform/gpu/GlProgram.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/gpu/RenderTexture.h"
#include "platform/render/SceneLighting.h"

namespace tk {

namespace {

// The model matrix arrives as four columns, and for a rotation times a scale the squared column
// lengths are s^2. With scale (2, 1, 1) the normal direction (1, 1, 0) is divided to (0.25, 1, 0),
// then multiplied to (0.5, 1, 0), which stays square to the stretched surface. Its length is left
// to the fragment shader to normalise.
const char* MESH_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission; // w: 1 when unlit
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals take the inverse scale: R S^-1 n = (R S) (n / s^2).
    vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vNormal = mat3(model) * (aNormal / s2);
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// A face square to the sun gets 0.85 + 0.15 = 1, one at right angles 0.15, and sunlight ends at a
// cosine of about -0.18. Fog grows linearly: with start 20 and end 60, a point 30 away is a
// quarter fogged. The 0.001 floor avoids a division by zero when both are equal. Unlit items
// return before fog, and their emission colour is not used.
const char* MESH_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, end
out vec4 fragColor;
void main() {
    if (vEmission.w > 0.5) {
        fragColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    // Softened sun (a little light wraps past the terminator) and a
    // hemisphere ambient: the toy look wants no black sides.
    float sun = clamp(dot(n, uToSun) * 0.85 + 0.15, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient + uSunColor * sun) + vEmission.rgb;
    float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// Vertex ids 0, 1 and 2 give NDC (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen without a vertex buffer. It runs counter-clockwise, so it survives the back-face culling
// that UseMeshProgram leaves on.
const char* SKY_VS = R"(
// The sky triangle lies on the far plane, behind everything drawn before it.
uniform mat3 uRayBasis; // view-space ray of NDC (x, y) is (x, y, 1) through this basis
out vec3 vRay;
out float vScreenY;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vec2 ndc = corner * 2.0 - 1.0;
    // Rays are linear across the screen, so they interpolate exactly.
    vRay = uRayBasis * vec3(ndc, 1.0);
    vScreenY = ndc.y * 0.5 + 0.5;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The factor 1.6 reaches the full top colour at a ray height of 0.625, about 39 degrees up. The
// square root makes the blend leave the horizon quickly: height 0.1 gives 0.16, then a mix of 0.4.
// Orthographic rays are parallel and would give one flat colour, so screen height is used instead.
const char* SKY_FS = R"(
in vec3 vRay;
in float vScreenY;
uniform int uOrthographic;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float up = uOrthographic == 1 ? vScreenY : clamp(normalize(vRay).y * 1.6, 0.0, 1.0);
    // Below the horizon the sky stays at the horizon colour, so fog meets it.
    fragColor = vec4(mix(uHorizon, uTop, sqrt(up)), 1.0);
}
)";

// Copied byte for byte into the instance buffer and read as six vec4 attributes in this order; a
// field added, moved or resized needs matching changes in Upload and MESH_VS.
struct Instance {
    Mat4 model;
    Color color;
    Color emission; // alpha: 1 when unlit
};

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0;
    GLsizeiptr instanceCapacity = 0;
};

Vec3 Rgb(Color c) { return { c.r, c.g, c.b }; }

} // namespace

struct Renderer::State {
    GlProgram mesh { MESH_VS, MESH_FS };
    GlProgram sky { SKY_VS, SKY_FS };
    // A core profile does not draw without a bound vertex array, so the sky's triangle, which has
    // no attributes, binds this empty one.
    GLuint emptyVao = 0;
    std::array<GpuMesh, PRIMITIVE_MESH_COUNT> meshes;
    // Per mesh: opaque items, then see-through ones (colour alpha below 1).
    std::array<std::vector<Instance>, PRIMITIVE_MESH_COUNT> batches, seeThrough;
    int drawCalls = 0;
    std::vector<Camera*> cameras; // of the frame, kept for its capacity

    State()
    {
        glGenVertexArrays(1, &emptyVao);
        for (int k = 0; k < PRIMITIVE_MESH_COUNT; ++k)
            Upload(meshes[k], Mesh::Primitive(static_cast<PrimitiveMesh>(k)));
    }
    ~State()
    {
        glDeleteVertexArrays(1, &emptyVao);
        for (auto& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            GLuint buffers[] = { m.vertices, m.indices, m.instances };
            glDeleteBuffers(3, buffers);
        }
    }

    static void Upload(GpuMesh& gpu, const Mesh& mesh)
    {
        glGenVertexArrays(1, &gpu.vao);
        glBindVertexArray(gpu.vao);
        std::vector<float> interleaved;
        interleaved.reserve(mesh.positions.size() * 6);
        for (size_t i = 0; i < mesh.positions.size(); ++i)
            for (float v : { mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, mesh.normals[i].x,
                     mesh.normals[i].y, mesh.normals[i].z })
                interleaved.push_back(v);
        glGenBuffers(1, &gpu.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
        glBufferData(GL_ARRAY_BUFFER, interleaved.size() * sizeof(float), interleaved.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

        glGenBuffers(1, &gpu.indices);
        // The vertex array records this binding, so it has to be made while gpu.vao is bound;
        // DrawInstances then binds only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(), GL_STATIC_DRAW);
        gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());

        glGenBuffers(1, &gpu.instances);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
        // Locations 2 to 7 step through Instance 16 bytes at a time, the matrix taking the first
        // four. A divisor of 1 advances them per instance instead of per vertex. The buffer has no
        // storage until DrawInstances first needs it.
        for (GLuint a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(2 + a);
            glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(a * sizeof(Vec4)));
            glVertexAttribDivisor(2 + a, 1);
        }
        glBindVertexArray(0);
    }

    void Clear(const Camera& camera)
    {
        // glClear leaves the depth buffer alone while depth writes are off, so they are switched
        // on first.
        glDepthMask(GL_TRUE);
        switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: // the sky is drawn after the opaque items, where they left room
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }
    }

    void DrawSky(const Camera& camera, float aspect, const LightingValues& light)
    {
        sky.Use();
        // fieldOfView is the vertical angle in degrees. At 60 degrees and 16:9, tanY is about
        // 0.577 and the horizontal factor about 1.026, so a ray at the right edge starts as
        // (1.026, y, 1). Only the camera's rotation is applied, so moving it does not shift the
        // sky.
        float tanY = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
        glm::mat3 basis = glm::mat3_cast(camera.transform().rotation())
            * glm::mat3(Vec3(tanY * aspect, 0, 0), Vec3(0, tanY, 0), Vec3(0, 0, 1));
        glUniformMatrix3fv(sky.Uniform("uRayBasis"), 1, GL_FALSE, glm::value_ptr(basis));
        glUniform1i(sky.Uniform("uOrthographic"), camera.orthographic ? 1 : 0);
        glUniform3fv(sky.Uniform("uTop"), 1, glm::value_ptr(Rgb(light.skyTop)));
        glUniform3fv(sky.Uniform("uHorizon"), 1, glm::value_ptr(Rgb(light.skyHorizon)));
        glEnable(GL_DEPTH_TEST);
        // The triangle's depth equals the default clear value of 1, so the test has to admit
        // equality; the sky then fills just the pixels where nothing nearer was written.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++drawCalls;
    }

    void Collect(const Camera& camera)
    {
        for (int k = 0; k < PRIMITIVE_MESH_COUNT; ++k) {
            batches[k].clear();
            seeThrough[k].clear();
        }
        for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
            SceneObject& object = r->sceneObject();
            if (!object.activeInHierarchy() || !camera.cullingMask.Contains(object.layer()))
                continue;
            const Material& m = r->material();
            Color emission = m.GetColor(Material::EMISSION);
            // Lighting does not use the emission's alpha, so that slot carries the unlit flag to
            // the shader as iEmission.w.
            emission.a = m.unlit ? 1.0f : 0.0f;
            Color color = m.color();
            auto& into = color.a < 1 ? seeThrough : batches;
            into[static_cast<int>(r->mesh)].push_back({ object.transform().localToWorldMatrix(), color, emission });
        }
    }

    void UseMeshProgram(const Camera& camera, const Mat4& viewProjection, const LightingValues& light)
    {
        mesh.Use();
        glUniformMatrix4fv(mesh.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(mesh.Uniform("uEye"), 1, glm::value_ptr(camera.transform().position()));
        // The shader wants the direction towards the sun, the reverse of the way its light
        // travels. sunDirection must not be zero, which cannot be normalised.
        glUniform3fv(mesh.Uniform("uToSun"), 1, glm::value_ptr(-glm::normalize(light.sunDirection)));
        glUniform3fv(mesh.Uniform("uSunColor"), 1, glm::value_ptr(Rgb(light.sunColor)));
        glUniform3fv(mesh.Uniform("uAmbientSky"), 1, glm::value_ptr(Rgb(light.ambientSky)));
        glUniform3fv(mesh.Uniform("uAmbientGround"), 1, glm::value_ptr(Rgb(light.ambientGround)));
        glUniform3fv(mesh.Uniform("uFogColor"), 1, glm::value_ptr(Rgb(light.skyHorizon)));
        glUniform2f(mesh.Uniform("uFog"), light.fogStart, light.fogEnd);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // MeshBuilder orders triangles so that their edge cross product points against the
        // normals. In the left-handed view this runs counter-clockwise on screen: the quad facing
        // -z, seen along +z, has x to the right and y up.
        glFrontFace(GL_CCW);
    }

    // One instanced draw per mesh that has items in `lists`.
    void DrawInstances(std::array<std::vector<Instance>, PRIMITIVE_MESH_COUNT>& lists)
    {
        for (int k = 0; k < PRIMITIVE_MESH_COUNT; ++k) {
            auto& batch = lists[k];
            if (batch.empty())
                continue;
            GpuMesh& gpu = meshes[k];
            glBindVertexArray(gpu.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.instances);
            auto bytes = static_cast<GLsizeiptr>(batch.size() * sizeof(Instance));
            // An Instance takes 96 bytes, so 10 of them need 960 and reserve 1920; up to 20 then
            // fit without new storage. The capacity never shrinks.
            if (bytes > gpu.instanceCapacity) {
                gpu.instanceCapacity = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, gpu.instanceCapacity, nullptr, GL_STREAM_DRAW);
            }
            // Both passes and all cameras reuse this buffer. GL keeps commands in order, so a draw
            // issued earlier still reads the data it was given.
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.data());
            glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                static_cast<GLsizei>(batch.size()));
            ++drawCalls;
        }
        glBindVertexArray(0);
    }
};

Renderer::Renderer() : state_(std::make_unique<State>()) { }
Renderer::~Renderer() = default;

void Renderer::RenderCameras(RenderTexture& screen)
{
    auto& cameras = state_->cameras;
    // The list outlives the call but its pointers may not, as cameras can be destroyed between
    // frames, so it is gathered afresh.
    cameras.clear();
    if (Engine::HasCurrent())
        for (auto& object : Engine::Current().objects())
            if (object->activeInHierarchy())
                for (auto& component : object->components())
                    if (auto* camera = dynamic_cast<Camera*>(component.get()); camera && camera->isActiveAndEnabled())
                        cameras.push_back(camera);
    StableOrder(cameras, [](Camera* a, Camera* b) { return a->depth < b->depth; });

    auto firstOnScreen = std::find_if(cameras.begin(), cameras.end(), [](Camera* c) { return !c->targetTexture; });
    if (firstOnScreen == cameras.end() || (*firstOnScreen)->clearFlags == CameraClearFlags::Depth
        || (*firstOnScreen)->clearFlags == CameraClearFlags::Nothing) {
        // Nothing clears the screen this frame: start from black, not from
        // whatever the last frame left.
        screen.BindForDrawing();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras)
        RenderCamera(*camera, camera->targetTexture ? *camera->targetTexture : screen);
}

void Renderer::RenderCamera(Camera& camera, RenderTexture& target)
{
    State& s = *state_;
    s.drawCalls = 0;
    // Clears and draws act on the bound framebuffer, so the target is bound before Clear.
    target.BindForDrawing();
    float aspect = static_cast<float>(target.width()) / static_cast<float>(target.height());
    // The game's view space is left-handed with z forward, as GLM's LH
    // projections expect; clip space comes out as GL wants it.
    Mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const LightingValues& light = SceneLighting::Current();
    s.Clear(camera);
    s.Collect(camera);
    s.UseMeshProgram(camera, viewProjection, light);
    s.DrawInstances(s.batches);
    // Following the opaque items saves shading hidden sky; preceding the see-through ones gives
    // them a sky to blend with.
    if (camera.clearFlags == CameraClearFlags::Skybox)
        s.DrawSky(camera, aspect, light);
    // FIXME: see-through items blend in mesh order, not back to front; fine
    // for the few the game has, wrong where two overlap.
    if (std::any_of(s.seeThrough.begin(), s.seeThrough.end(), [](auto& list) { return !list.empty(); })) {
        // DrawSky may have left its own program in use, so the mesh program and its uniforms are
        // set again.
        s.UseMeshProgram(camera, viewProjection, light);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1
        // gives 0.5 + 0.5 * 1 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items are still hidden by opaque ones, but write no depth, or one drawn
        // early would hide another behind it.
        glDepthMask(GL_FALSE);
        s.DrawInstances(s.seeThrough);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
}

// Counts the latest RenderCamera call alone, sky included, because each call starts again from 0.
int Renderer::lastDrawCalls() const { return state_->drawCalls; }

} // namespace tk
