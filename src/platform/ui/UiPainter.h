#pragma once
// What a graphic draws with: filled shapes, icons and text in target pixels
// (origin lower left), all inside the current clip. The UI renderer is the
// one painter; widgets only see this interface.

#include <string_view>

#include "platform/math/MathTypes.h"
#include "platform/math/Rect.h"
#include "platform/ui/TextStyle.h"

namespace tk {

class UiPainter {
public:
    virtual ~UiPainter() = default;

    // A rectangle with corners of `radius` pixels (0: square).
    virtual void FillRect(const Rect& rect, Color color, float radius = 0) = 0;
    virtual void DrawIcon(const Rect& rect, Color color, int iconIndex) = 0;
    // `scale` turns the style's reference pixels into target pixels.
    virtual void DrawText(std::string_view text, const TextStyle& style, const Rect& rect, float scale) = 0;
    // Width and height in target pixels of `text` laid out, wrapped at
    // `wrapWidth` pixels.
    virtual Vec2 MeasureText(std::string_view text, const TextStyle& style, float scale, float wrapWidth = 1e9f) = 0;

    // Everything drawn after this is cut to `clip`.
    virtual void SetClip(const Rect& clip) = 0;
};

} // namespace tk
