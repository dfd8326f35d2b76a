/*
 * Keeps an image as one tightly packed byte array, fills it from single pixels or from a render
 * target through OpenGL, and writes it out as a PNG. Rows run bottom up as in OpenGL, so reading
 * back needs no flip and only the PNG export reverses them.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "platform/core/Assert.h"
#include "platform/gpu/RenderTexture.h"

namespace tk {

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : width_(width), height_(height), format_(format),
      pixels_(static_cast<size_t>(width) * height * (format == TextureFormat::RGB24 ? 3 : 4), 0)
{
    TK_ASSERT(width > 0 && height > 0, "a texture needs a positive size");
}

// Coordinates outside the image read the nearest edge pixel, while SetPixel ignores them.
Color Texture2D::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    return { p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, bytesPerPixel() == 4 ? p[3] / 255.0f : 1.0f };
}

void Texture2D::SetPixel(int x, int y, Color color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    float channels[4] = { color.r, color.g, color.b, color.a };
    // Rounds to the nearest byte: 0.5 * 255 = 127.5 is stored as 128. With RGB24 the loop ends
    // before alpha, which is dropped.
    for (int c = 0; c < bytesPerPixel(); ++c)
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255));
}

bool Texture2D::ReadPixels(RectInt source, int destX, int destY)
{
    return RenderTexture::active && ReadPixels(*RenderTexture::active, source, destX, destY);
}

bool Texture2D::ReadPixels(RenderTexture& from, RectInt s, int destX, int destY)
{
    bool fitsSource = s.x >= 0 && s.y >= 0 && s.width > 0 && s.height > 0 && s.x + s.width <= from.width()
        && s.y + s.height <= from.height();
    bool fitsHere = destX >= 0 && destY >= 0 && destX + s.width <= width_ && destY + s.height <= height_;
    if (!fitsSource || !fitsHere)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer());
    // Rows here have no padding. With OpenGL's default alignment of 4, an RGB24 row of 3 pixels
    // would take 12 bytes instead of 9.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Makes OpenGL step by this texture's full row, so a narrower rectangle lands in the right
    // columns. It is set back to 0 below because it is context state that later reads would
    // inherit.
    glPixelStorei(GL_PACK_ROW_LENGTH, width_);
    GLenum layout = format_ == TextureFormat::RGB24 ? GL_RGB : GL_RGBA;
    uint8_t* first = &pixels_[(static_cast<size_t>(destY) * width_ + destX) * bytesPerPixel()];
    glReadPixels(s.x, s.y, s.width, s.height, layout, GL_UNSIGNED_BYTE, first);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return true;
}

std::string Texture2D::SavePng(const std::string& path) const
{
    // PNG rows run from the top: start at the last row and step backwards.
    int stride = width_ * bytesPerPixel();
    // With 3 rows of 8 bytes this points at byte 16, and the negative stride then leads to 8 and
    // 0.
    const uint8_t* topRow = pixels_.data() + static_cast<size_t>(height_ - 1) * stride;
    // Encoded in memory and written here: the encoder's own file writing
    // ignores write errors, so a full disk would pass as a saved picture.
    std::string png;
    auto append = [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), static_cast<size_t>(size)); };
    if (!stbi_write_png_to_func(append, &png, width_, height_, bytesPerPixel(), topRow, -stride))
        return "cannot encode the picture for " + path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot write " + path + ": " + std::strerror(errno);
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    // Saved before fclose, which may overwrite errno. A close error counts only if the write had
    // succeeded, so the first failure is the one reported.
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        return "cannot write " + path + ": " + std::strerror(error);
    return {};
}

} // namespace tk
