#pragma once
// Draws the 2D layer over a render target: the canvases (each graphic emits
// itself through this painter, in the order CanvasLayout lists them), and
// anything else that wants rectangles, icons and text in screen pixels (the
// toast overlay). Everything between Begin and End goes out as one batch in
// painter's order; clipping cuts the quads themselves, so a clip costs no
// extra draw call. Needs a current OpenGL context.

#include <memory>
#include <string_view>

#include "platform/math/MathTypes.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiPainter.h"

namespace tk {

class RenderTexture;

class UiRenderer : public UiPainter {
public:
    explicit UiRenderer(const FontFiles& fonts);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Begin(RenderTexture& target);
    void End();

    void FillRect(const Rect& rect, Color color, float radius = 0) override;
    void DrawIcon(const Rect& rect, Color color, int iconIndex) override;
    void DrawText(std::string_view text, const TextStyle& style, const Rect& rect, float scale) override;
    Vec2 MeasureText(std::string_view text, const TextStyle& style, float scale, float wrapWidth = 1e9f) override;
    void SetClip(const Rect& clip) override;

    // Every enabled canvas, lowest sortingOrder first.
    void DrawCanvases(RenderTexture& target);
    // Starts the batch over with the canvases laid out and emitted for a
    // target of this size, sending nothing to GL (what DrawCanvases does
    // between Begin and End).
    void EmitCanvases(int width, int height);
    const CanvasLayout& layout() const;
    size_t vertexCount() const;

    GlyphAtlas& atlas();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
