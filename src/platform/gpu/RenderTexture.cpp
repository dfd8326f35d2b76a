/*
 * Manages an off-screen target whose GL objects are created lazily and dropped on a resize.
 * BindForDrawing creates them if needed and, for a multisampled target, marks the picture
 * unresolved; framebuffer and colorTexture resolve it before handing out an id. A zero fbo_ means
 * that nothing has been created yet. A shared pool lends out targets for temporary use.
 */
#include "platform/gpu/RenderTexture.h"

#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/Assert.h"

namespace tk {

RenderTexture* RenderTexture::active = nullptr;

namespace {
struct PooledTarget {
    // Held by pointer so that references from GetTemporary stay valid when the vector grows.
    std::unique_ptr<RenderTexture> texture;
    bool inUse = false;
};
std::vector<PooledTarget>& Pool()
{
    static std::vector<PooledTarget> pool;
    return pool;
}
} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, int samples)
    : width_(width), height_(height), depthBits_(depthBits), samples_(samples)
{
    TK_ASSERT(width > 0 && height > 0, "a texture needs a positive size");
}

RenderTexture::~RenderTexture()
{
    // Keeps the static pointer from dangling.
    if (active == this)
        active = nullptr;
    Destroy();
}

void RenderTexture::Resize(int width, int height)
{
    TK_ASSERT(width > 0 && height > 0, "a texture needs a positive size");
    // An unchanged size keeps the contents and the GL objects.
    if (width == width_ && height == height_)
        return;
    Destroy();
    width_ = width;
    height_ = height;
}

void RenderTexture::Create()
{
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, and GL's default minifying filter would need them to treat it as
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (samples_ > 1) {
        // Drawing goes to the sampled buffers; the texture gets the resolve.
        glGenFramebuffers(1, &sampledFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, sampledFbo_);
        glGenRenderbuffers(1, &sampledColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sampledColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColor_);
    }
    // Depth goes to the framebuffer bound last: the sampled one when multisampling, otherwise
    // fbo_. Its sample count has to match the colour buffer's, or the framebuffer is incomplete.
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // 24 bits selects the 24-bit format; 1 to 16 select the 16-bit one.
        GLenum format = depthBits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
        if (samples_ > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, format, width_, height_);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    [[maybe_unused]] GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    TK_ASSERT(status == GL_FRAMEBUFFER_COMPLETE, "the render target's framebuffer is incomplete");
}

void RenderTexture::Resolve()
{
    if (!unresolved_)
        return;
    unresolved_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // Only colour is copied, and both rectangles are the same size, as a multisample resolve
    // requires. Afterwards fbo_ stays bound for drawing, so call BindForDrawing again before
    // drawing more.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTexture::Destroy()
{
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (color_)
        glDeleteTextures(1, &color_);
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
    if (sampledFbo_)
        glDeleteFramebuffers(1, &sampledFbo_);
    if (sampledColor_)
        glDeleteRenderbuffers(1, &sampledColor_);
    // Zeroed ids make the next use run Create again, with the size set by then.
    fbo_ = color_ = depth_ = sampledFbo_ = sampledColor_ = 0;
    unresolved_ = false;
}

void RenderTexture::BindForDrawing()
{
    if (!fbo_)
        Create();
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? sampledFbo_ : fbo_);
    glViewport(0, 0, width_, height_);
    // Set on binding rather than on drawing, so each bind leads to one resolve at the next read.
    unresolved_ = samples_ > 1;
}

uint32_t RenderTexture::framebuffer()
{
    if (!fbo_)
        Create();
    Resolve();
    return fbo_;
}

uint32_t RenderTexture::colorTexture()
{
    // Called for its effects: it creates the texture and resolves the samples into it.
    framebuffer();
    return color_;
}

RenderTexture& RenderTexture::GetTemporary(int width, int height, int depthBits)
{
    // Only an exact match of size and depth is reused, and it still holds whatever its last user
    // drew.
    for (auto& slot : Pool())
        if (!slot.inUse && slot.texture->width() == width && slot.texture->height() == height
            && slot.texture->depthBits() == depthBits) {
            slot.inUse = true;
            return *slot.texture;
        }
    Pool().push_back({ std::make_unique<RenderTexture>(width, height, depthBits), true });
    return *Pool().back().texture;
}

void RenderTexture::ReleaseTemporary(RenderTexture& texture)
{
    // The target stays in the pool with its GL objects; a texture from elsewhere matches no slot
    // and is ignored.
    for (auto& slot : Pool())
        if (slot.texture.get() == &texture)
            slot.inUse = false;
}

} // namespace tk
