/*
 * Collects rectangles, icons and glyphs as triangles on the CPU and sends them to OpenGL in a
 * single draw. Begin binds the target and empties the batch, the painter calls append quads
 * already cut to the current clip, and End uploads and draws them. Text is decoded to codepoints,
 * split into lines, shrunk or cut if it does not fit, then emitted glyph by glyph. The codepoints
 * and lines are scratch space shared by drawing and measuring, so each new text overwrites the
 * last one's.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gpu/GlProgram.h"
#include "platform/gpu/RenderTexture.h"
#include "platform/ui/UiShapes.glsl.h"
#include "platform/ui/Utf8.h"

namespace tk {

namespace {

// The member types must agree with the attribute sizes set up in State's constructor. Quad gives
// its vertices the same colour and shape; only position and uv differ between corners.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    Vec4 shape; // kind (0 glyph, 1 rounded rect, 2 + icon), half width, half height, radius
};

// A half-open range [begin, end) of codepoints. The space or newline at which a line was broken
// belongs to neither neighbour.
struct Line {
    size_t begin, end;
    float width;
    bool ellipsis = false; // cut here: "…" follows (and is counted in width)
};

constexpr char32_t ELLIPSIS = U'\u2026';
constexpr Rect NO_CLIP { -1e9f, -1e9f, 2e9f, 2e9f };

// Both helpers rely on TextAnchor listing its values row by row, three to a row: MiddleRight is 5,
// so column 5 % 3 = 2 and row 5 / 3 = 1.
int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; } // 0 left, 1 centre, 2 right
int AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

} // namespace

struct UiRenderer::State {
    GlyphAtlas atlas;
    GlProgram program { ui_shaders::VERTEX, ui_shaders::FRAGMENT };
    GLuint vao = 0, vbo = 0;
    // Bytes currently allocated for vbo, not bytes in use; End grows it when a batch is larger.
    GLsizeiptr capacity = 0;
    std::vector<Vertex> vertices;
    std::u32string codepoints;
    std::vector<Line> lines;
    CanvasLayout layout;
    Rect clip = NO_CLIP;
    int targetWidth = 0, targetHeight = 0;

    explicit State(const FontFiles& fonts) : atlas(fonts)
    {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        // The vertex array remembers the attribute pointers together with the buffer bound at that
        // moment, so vbo has to be bound before they are set.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        auto attribute = [](GLuint index, GLint size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 2, offsetof(Vertex, position));
        attribute(1, 2, offsetof(Vertex, uv));
        attribute(2, 4, offsetof(Vertex, color));
        attribute(3, 4, offsetof(Vertex, shape));
        glBindVertexArray(0);
    }
    ~State()
    {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }

    // Two triangles over (x0, y0)-(x1, y1) with uv corners (u0, v0)-(u1, v1).
    // Cut to the clip rect, the uv following linearly (glyph texels and the
    // shapes' local coordinates alike), so a clipped quad looks exactly as
    // the part of the whole one that a scissor would keep.
    void Quad(Vec2 low, Vec2 high, Vec2 uvLow, Vec2 uvHigh, Color color, Vec4 shape)
    {
        Vec2 cutLow = glm::max(low, clip.min()), cutHigh = glm::min(high, clip.max());
        // Quads with no area left inside the clip, and fully transparent ones, add no vertices.
        // Past this test the span is above zero on both axes, so the divisions below are sound.
        if (cutLow.x >= cutHigh.x || cutLow.y >= cutHigh.y || color.a <= 0)
            return;
        if (cutLow != low || cutHigh != high) {
            Vec2 span = high - low;
            Vec2 uvSpan = uvHigh - uvLow;
            // uvHigh comes first because both formulas need the uncut uvLow. For a quad from 0 to
            // 10 with uv 0 to 1, cut to 2..6, this gives 0.6 and then 0.2; in the other order
            // uvHigh would become 0.8.
            uvHigh = uvLow + uvSpan * (cutHigh - low) / span;
            uvLow = uvLow + uvSpan * (cutLow - low) / span;
            low = cutLow;
            high = cutHigh;
        }
        Vertex a { low, uvLow, color, shape }, b { { high.x, low.y }, { uvHigh.x, uvLow.y }, color, shape },
            c { high, uvHigh, color, shape }, d { { low.x, high.y }, { uvLow.x, uvHigh.y }, color, shape };
        vertices.insert(vertices.end(), { a, b, c, a, c, d });
    }

    static int PixelSize(const TextStyle& style, float scale)
    {
        // Rounded to whole pixels and at least 1, so a tiny scale still gives a usable size: 48 at
        // scale 0.75 is 36.
        return std::max(1, static_cast<int>(std::lround(style.fontSize * scale)));
    }

    // Splits `codepoints` into lines no wider than `wrapWidth`, breaking at
    // the last space. A word is never broken: one longer than a line keeps
    // its line and overflows it, for best fit to shrink or Cut to end.
    void Layout(FontFace face, int size, float wrapWidth)
    {
        lines.clear();
        // SIZE_MAX means the current line has no space to break at yet.
        size_t begin = 0, lastSpace = SIZE_MAX;
        float pen = 0, widthAtSpace = 0;
        for (size_t i = 0; i < codepoints.size(); ++i) {
            char32_t cp = codepoints[i];
            if (cp == U'\n') {
                lines.push_back({ begin, i, pen });
                begin = i + 1;
                pen = 0;
                lastSpace = SIZE_MAX;
                continue;
            }
            float advance = atlas.Get(face, size, cp).advance;
            if (i > begin)
                advance += atlas.Kerning(face, size, codepoints[i - 1], cp);
            // A space does not itself cause a break, and widthAtSpace is taken before its advance
            // is added, so a line ending there is measured without it.
            if (cp == U' ') {
                lastSpace = i;
                widthAtSpace = pen;
            } else if (pen + advance > wrapWidth && lastSpace != SIZE_MAX) {
                // With advances of 10, no kerning and a wrapWidth of 50, "aa bbb" breaks at its
                // last b: the pen is at 50, so the line "aa" is stored with width 20. The new line
                // starts at the first b, Advance measures the two already passed as 20, and the
                // current one brings the pen to 30.
                lines.push_back({ begin, lastSpace, widthAtSpace });
                begin = lastSpace + 1;
                pen = Advance(face, size, begin, i);
                lastSpace = SIZE_MAX;
            }
            pen += advance;
        }
        // Runs even when there is no text after the last break, so there is at least one line and
        // lines.size() - 1 cannot wrap around in the height formulas.
        lines.push_back({ begin, codepoints.size(), pen });
    }

    // Measures [begin, end) as if it stood on a line of its own: the first codepoint gets no
    // kerning against the one before it.
    float Advance(FontFace face, int size, size_t begin, size_t end)
    {
        float pen = 0;
        for (size_t i = begin; i < end; ++i)
            pen += atlas.Get(face, size, codepoints[i]).advance
                + (i > begin ? atlas.Kerning(face, size, codepoints[i - 1], codepoints[i]) : 0);
        return pen;
    }

    // Draws the lines left by the latest Layout, which must have used this same font and size. The
    // offset moves the glyphs after alignment and rounding, so shadow and outline copies keep the
    // spacing of the main text.
    void EmitGlyphs(const TextStyle& style, int size, const Rect& rect, Vec2 offset, Color color)
    {
        auto metrics = atlas.Metrics(style.font, size);
        float lineStep = metrics.lineHeight * style.lineSpacing;
        // One line takes ascender minus descender, and each further one adds a step: with 30, -10
        // and a step of 50, three lines take 40 + 100 = 140.
        float blockHeight = metrics.ascender - metrics.descender + lineStep * static_cast<float>(lines.size() - 1);
        int row = AnchorRow(style.alignment), column = AnchorColumn(style.alignment);
        float top = row == 0 ? rect.y + rect.height
            : row == 1       ? rect.y + rect.height / 2 + blockHeight / 2
                             : rect.y + blockHeight;
        // Whole pixels keep glyphs crisp; round towards the inside of the rect.
        float baseline = row == 2 ? std::ceil(top - metrics.ascender) : std::floor(top - metrics.ascender);
        for (const Line& line : lines) {
            // The last glyph's ink may reach past its advance.
            float width = line.width;
            if (line.end > line.begin) {
                const GlyphAtlas::Glyph& last = atlas.Get(style.font, size, codepoints[line.end - 1]);
                width += std::max(0.0f, last.left + last.width - last.advance);
            }
            // For a cut line the width already includes the ellipsis, so text and dots are aligned
            // as one piece.
            float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) / 2 : rect.x + rect.width - width;
            x = column == 2 ? std::floor(x) : std::ceil(x);
            for (size_t i = line.begin; i < line.end; ++i) {
                if (i > line.begin)
                    x += atlas.Kerning(style.font, size, codepoints[i - 1], codepoints[i]);
                const GlyphAtlas::Glyph& g = atlas.Get(style.font, size, codepoints[i]);
                // A glyph without ink, such as a space, emits no quad but still moves the pen.
                if (g.width > 0) {
                    Vec2 low { x + g.left + offset.x, baseline + g.top - g.height + offset.y };
                    Vec2 high { low.x + g.width, low.y + g.height };
                    // y grows upwards here, so the low edge takes v1 and the high edge v0. The
                    // zero shape marks the quad as a glyph.
                    Quad(low, high, { g.u0, g.v1 }, { g.u1, g.v0 }, color, Vec4(0));
                }
                x += g.advance;
            }
            // Placed by plain advance without kerning, just as Cut counts it in the line's width.
            if (line.ellipsis) {
                const GlyphAtlas::Glyph& g = atlas.Get(style.font, size, ELLIPSIS);
                Vec2 low { x + g.left + offset.x, baseline + g.top - g.height + offset.y };
                Quad(low, low + Vec2(g.width, g.height), { g.u0, g.v1 }, { g.u1, g.v0 }, color, Vec4(0));
            }
            baseline -= lineStep;
        }
    }

    void Shape(const Rect& rect, Color color, float radius);
    void Icon(const Rect& rect, Color color, int iconIndex);
    bool Fits(const TextStyle& style, int size, const Rect& rect);
    void Cut(const TextStyle& style, int size, const Rect& rect);
    void DrawTextNow(std::string_view text, const TextStyle& style, const Rect& pixels, float scale);
};

void UiRenderer::State::Shape(const Rect& rect, Color color, float radius)
{
    // The uv carries pixel coordinates measured from the centre: a 100 x 40 rectangle runs from
    // -50 to 50 and -20 to 20. Clipping shortens that range while the half sizes in shape stay
    // those of the whole rectangle.
    Vec2 half = rect.size() / 2.0f;
    Quad(rect.min(), rect.max(), -half, half, color, { 1, half.x, half.y, radius });
}

void UiRenderer::State::Icon(const Rect& rect, Color color, int iconIndex)
{
    // Icons are square: the largest that fits, centred.
    float r = std::min(rect.width, rect.height) / 2;
    Vec2 c = rect.center();
    Quad(c - r, c + r, Vec2(-r), Vec2(r), color, { 2.0f + iconIndex, r, r, 0 });
}

// Lays the text out as a side effect, so the lines that Cut and EmitGlyphs see belong to the last
// size tried here. Without wrapping, newlines still start new lines.
bool UiRenderer::State::Fits(const TextStyle& style, int size, const Rect& rect)
{
    Layout(style.font, size, style.wrap ? rect.width : 1e9f);
    auto metrics = atlas.Metrics(style.font, size);
    float height = metrics.ascender - metrics.descender
        + metrics.lineHeight * style.lineSpacing * static_cast<float>(lines.size() - 1);
    float width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.width);
    // The half pixel absorbs small rounding differences; Cut allows the same, so both agree on
    // what fits.
    return height <= rect.height + 0.5f && width <= rect.width + 0.5f;
}

void UiRenderer::State::Cut(const TextStyle& style, int size, const Rect& rect)
{
    auto metrics = atlas.Metrics(style.font, size);
    float lineStep = metrics.lineHeight * style.lineSpacing;
    float first = metrics.ascender - metrics.descender;
    // At least one line stays, however low the rect. For a height of 100, a first line of 40 and a
    // step of 50, 60.5 / 50 rounds down to 1, so room is 2.
    size_t room = 1 + static_cast<size_t>(std::max(0.0f, std::floor((rect.height + 0.5f - first) / lineStep)));
    bool cutBelow = lines.size() > room;
    if (cutBelow)
        lines.resize(room);
    float dots = atlas.Get(style.font, size, ELLIPSIS).advance;
    for (size_t k = 0; k < lines.size(); ++k) {
        Line& line = lines[k];
        bool last = k + 1 == lines.size();
        // A line gets an ellipsis when it is too wide itself, or when it is the last one kept and
        // lines below it were dropped.
        if (line.width <= rect.width + 0.5f && !(last && cutBelow))
            continue;
        // Drops codepoints from the end until the dots fit too: in a width of 100 with dots of 12,
        // the text must come down to 88.5. The width is measured anew each time because kerning
        // makes it more than a plain subtraction. In a very narrow rect only the dots may remain.
        while (line.end > line.begin && line.width + dots > rect.width + 0.5f) {
            --line.end;
            line.width = Advance(style.font, size, line.begin, line.end);
        }
        line.width += dots;
        line.ellipsis = true;
    }
}

// Lays out at the wanted size, shrinks or cuts if needed, then emits shadow, outline and text in
// that order, because later quads cover earlier ones.
void UiRenderer::State::DrawTextNow(std::string_view text, const TextStyle& style, const Rect& pixels, float scale)
{
    if (text.empty())
        return;
    DecodeUtf8(text, codepoints);
    int size = PixelSize(style, scale);
    if (!Fits(style, size, pixels)) {
        if (style.bestFit) {
            // The largest whole pixel size that fits, found by halving.
            int low = std::min(size, std::max(1, static_cast<int>(std::lround(style.minFontSize * scale)))), high = size;
            while (low < high) {
                // Rounded up so that the search ends: with low 20 and high 21, mid is 21 and
                // either bound then closes the gap, while rounding down would give 20 and could
                // set low to itself for ever.
                int mid = (low + high + 1) / 2;
                if (Fits(style, mid, pixels))
                    low = mid;
                else
                    high = mid - 1;
            }
            size = low;
            // Must run again even if this size was tried before, because the last probe may have
            // left the lines of another size. It can still fail at the smallest size, which is
            // when the text is cut.
            if (!Fits(style, size, pixels))
                Cut(style, size, pixels);
        } else {
            Cut(style, size, pixels);
        }
    }
    if (style.shadowOffset != Vec2(0) && style.shadowColor.a > 0)
        EmitGlyphs(style, size, pixels, style.shadowOffset * scale, style.shadowColor);
    // The outline is at least one pixel wide, so scaling down does not make it vanish.
    if (style.outlineWidth > 0 && style.outlineColor.a > 0) {
        // Eight offset copies under the text make an outline of that width.
        float w = std::max(1.0f, style.outlineWidth * scale);
        for (int k = 0; k < 8; ++k) {
            float a = 3.14159265f / 4 * k;
            EmitGlyphs(style, size, pixels, { std::cos(a) * w, std::sin(a) * w }, style.outlineColor);
        }
    }
    EmitGlyphs(style, size, pixels, { 0, 0 }, style.color);
}

UiRenderer::UiRenderer(const FontFiles& fonts) : state_(std::make_unique<State>(fonts)) { }
UiRenderer::~UiRenderer() = default;

GlyphAtlas& UiRenderer::atlas() { return state_->atlas; }

// Discards quads that were not yet sent and lifts the clip left by the previous batch.
void UiRenderer::Begin(RenderTexture& target)
{
    target.BindForDrawing();
    state_->targetWidth = target.width();
    state_->targetHeight = target.height();
    state_->vertices.clear();
    state_->clip = NO_CLIP;
}

void UiRenderer::End()
{
    State& s = *state_;
    if (s.vertices.empty())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while the target's alpha builds up as coverage: 0.5 drawn
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.program.Use();
    glUniform2f(s.program.Uniform("uTargetSize"), static_cast<float>(s.targetWidth), static_cast<float>(s.targetHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.atlas.Texture());
    glUniform1i(s.program.Uniform("uAtlas"), 0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    auto bytes = static_cast<GLsizeiptr>(s.vertices.size() * sizeof(Vertex));
    // Allocates twice what is needed, so a batch that grows a little from frame to frame does not
    // reallocate each time. The buffer does not shrink.
    if (bytes > s.capacity) {
        s.capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, s.capacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, s.vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A second End without new quads therefore draws nothing, and vertexCount reads 0 after a
    // draw.
    s.vertices.clear();
}

void UiRenderer::FillRect(const Rect& rect, Color color, float radius) { state_->Shape(rect, color, radius); }

void UiRenderer::DrawIcon(const Rect& rect, Color color, int iconIndex) { state_->Icon(rect, color, iconIndex); }

void UiRenderer::DrawText(std::string_view text, const TextStyle& style, const Rect& rect, float scale)
{
    state_->DrawTextNow(text, style, rect, scale);
}

// Measures at the full font size and ignores style.wrap, bestFit and cutting; only wrapWidth
// limits the lines. A single word longer than wrapWidth makes the returned width exceed it.
Vec2 UiRenderer::MeasureText(std::string_view text, const TextStyle& style, float scale, float wrapWidth)
{
    State& s = *state_;
    DecodeUtf8(text, s.codepoints);
    int size = State::PixelSize(style, scale);
    s.Layout(style.font, size, wrapWidth);
    float width = 0;
    for (auto& line : s.lines)
        width = std::max(width, line.width);
    auto metrics = s.atlas.Metrics(style.font, size);
    float height = metrics.ascender - metrics.descender
        + metrics.lineHeight * style.lineSpacing * static_cast<float>(s.lines.size() - 1);
    return { width, height };
}

// Affects only quads added from now on, since clipping happens as each is emitted. The new clip
// replaces the old one and is not intersected with it.
void UiRenderer::SetClip(const Rect& clip) { state_->clip = clip; }

void UiRenderer::EmitCanvases(int width, int height)
{
    State& s = *state_;
    s.vertices.clear();
    s.layout.Build(width, height);
    for (const CanvasLayout::Element& element : s.layout.elements()) {
        // Set anew for each element, so a clip that a graphic sets while emitting does not reach
        // the next one.
        s.clip = element.clip;
        size_t first = s.vertices.size();
        element.graphic->Emit(*this, element.at);
        // Turns only the vertices this element added, counted from first. They were clipped before
        // turning, so the clip rect applies in the element's unturned coordinates.
        if (element.turn.turned)
            for (size_t i = first; i < s.vertices.size(); ++i)
                s.vertices[i].position = element.turn.Apply(s.vertices[i].position);
    }
    // Anything painted after the canvases in the same batch would otherwise be cut to the last
    // element's clip.
    s.clip = NO_CLIP;
}

void UiRenderer::DrawCanvases(RenderTexture& target)
{
    Begin(target);
    EmitCanvases(target.width(), target.height());
    End();
}

const CanvasLayout& UiRenderer::layout() const { return state_->layout; }
// Counts vertices waiting in the batch, six for each quad that survived clipping.
size_t UiRenderer::vertexCount() const { return state_->vertices.size(); }

} // namespace tk
