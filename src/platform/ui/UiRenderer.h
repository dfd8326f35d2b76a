#pragma once
// Draws the 2D layer over a render target: canvases of Image and Text
// widgets, and anything else that wants rectangles, icons and text in screen
// pixels (the toast overlay). Everything between Begin and End goes out as
// one batch in painter's order. Needs a current OpenGL context.

#include <memory>
#include <string_view>

#include "platform/math/MathTypes.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tk {

class Canvas;
class RenderTexture;

class UiRenderer {
public:
    explicit UiRenderer(const FontFiles& fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Begin(RenderTexture& target);
    void End();

    // Rectangles in target pixels (origin lower left). `scale` turns the
    // style's reference pixels into target pixels.
    void FillRect(const Rect& rect, Color color, float radius = 0);
    void DrawIcon(const Rect& rect, Color color, int iconIndex);
    void DrawText(std::string_view text, const TextStyle& style, const Rect& rect, float scale);
    // Width and height in target pixels of `text` laid out, wrapped at
    // `wrapWidth` pixels.
    Vec2 MeasureText(std::string_view text, const TextStyle& style, float scale, float wrapWidth = 1e9f);

    // Every enabled canvas, lowest sortingOrder first.
    void DrawCanvases(RenderTexture& target);
    void DrawCanvas(Canvas& canvas, int width, int height);

    GlyphAtlas& atlas();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
