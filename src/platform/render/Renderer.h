#pragma once
// The 3D renderer: draws what a camera sees into a render target. Needs a
// current OpenGL 3.3 core context for its whole life.
//
// Each camera pass clears as the camera says (sky gradient, solid colour,
// depth only or nothing), then draws every enabled MeshRenderer whose layer
// the camera's culling mask holds: lit by one sun and a sky/ground ambient,
// fogged into the horizon colour with distance. Items are grouped by mesh
// and drawn instanced, one draw call per mesh, with buffers reused from
// frame to frame.

#include <memory>

namespace tk {

class Camera;
class RenderTexture;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Every enabled camera of the current engine by depth (lower first), each
    // into its target texture or `screen`. The screen starts black when no
    // camera that draws to it clears it.
    void RenderCameras(RenderTexture& screen);
    void RenderCamera(Camera& camera, RenderTexture& target);
    // Draw calls of the last RenderCamera (one per mesh in use, plus the sky).
    int lastDrawCalls() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
