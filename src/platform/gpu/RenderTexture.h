#pragma once
// An off-screen image the renderer can draw into: colour (RGBA8) and an
// optional depth buffer. GL objects are made on first use, so a target can be
// described before a context exists; using one needs the current context.

#include <cstdint>

namespace tk {

class RenderTexture {
public:
    // `samples` above 1 draws multisampled (smooth edges) and resolves into
    // the colour texture when the contents are read.
    RenderTexture(int width, int height, int depthBits = 24, int samples = 1);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    int samples() const { return samples_; }
    // Changes the size; the contents are lost.
    void Resize(int width, int height);

    // Binds the framebuffer for drawing, creating it if needed, and sets the
    // viewport to the whole target.
    void BindForDrawing();
    // The GL framebuffer holding the finished picture and its colour texture
    // (for reading, blits and the UI), resolved from the samples if needed.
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

    void Resolve();

    int width_, height_, depthBits_, samples_;
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    // Multisampled drawing buffers, when samples_ > 1.
    uint32_t sampledFbo_ = 0, sampledColor_ = 0;
    bool unresolved_ = false;
};

} // namespace tk
