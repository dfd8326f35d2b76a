#pragma once
// An off-screen image the renderer can draw into: colour (RGBA8) and an
// optional depth buffer. GL objects are made on first use, so a target can be
// described before a context exists; using one needs the current context.

#include <cstdint>

namespace tk {

class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    // Changes the size; the contents are lost.
    void Resize(int width, int height);

    // Binds the framebuffer for drawing, creating it if needed, and sets the
    // viewport to the whole target.
    void BindForDrawing();
    // The GL framebuffer and colour texture names (for the platform's own
    // drawing code: blits, UI).
    uint32_t framebuffer();
    uint32_t colorTexture();

    // The source ReadPixels copies from, as the engine's scripts expect.
    static RenderTexture* active;

    // A pooled target for one-off captures; give it back with ReleaseTemporary.
    static RenderTexture& GetTemporary(int width, int height, int depthBits = 24);
    static void ReleaseTemporary(RenderTexture& texture);

private:
    void Create();
    void Destroy();

    int width_, height_, depthBits_;
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
};

} // namespace tk
