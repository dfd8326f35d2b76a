#pragma once
// An image in CPU memory: 24-bit RGB or 32-bit RGBA, rows from the bottom up
// (pixel (0, 0) is the lower left corner, as in render targets).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"

namespace tk {

class RenderTexture;

enum class TextureFormat { RGB24, RGBA32 };

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    // Copies `source` (in the target's pixels) from RenderTexture::active to
    // (destX, destY) here. Returns false, copying nothing, when there is no
    // active target or the rectangles do not fit.
    bool ReadPixels(RectInt source, int destX, int destY);
    bool ReadPixels(RenderTexture& from, RectInt source, int destX, int destY);

    // Writes a PNG (top row first). An empty string on success, else the reason.
    std::string SavePng(const std::string& path) const;

private:
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
};

} // namespace tk
