#pragma once
// An axis-aligned rectangle: lower left corner and size, y up.

#include <algorithm>

#include "platform/math/MathTypes.h"

namespace tk {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return { x, y }; }
    Vec2 max() const { return { x + width, y + height }; }
    Vec2 size() const { return { width, height }; }
    Vec2 center() const { return { x + width / 2, y + height / 2 }; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    // The overlap of both (zero-sized where they do not meet).
    Rect Intersect(const Rect& o) const
    {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
        return { x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0) };
    }
    Rect Scaled(float s) const { return { x * s, y * s, width * s, height * s }; }
};

} // namespace tk
