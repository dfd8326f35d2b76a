#pragma once
// Glyphs of the game's two fonts rendered by FreeType on demand into one
// grey-scale texture; a letter neither font has comes from an installed font
// that has it (FontFallback), at the same pixel size. A glyph is rendered the first time a size of it is
// asked for and kept after that, so a screen of Hangul costs its glyphs once.

#include <cstdint>
#include <memory>
#include <string>

namespace tk {

// "title": NanumSquareRound (titles, buttons); "body": NanumGothic.
enum class FontFace { Title, Body };
inline constexpr int FONT_FACE_COUNT = 2;

struct FontFiles {
    std::string title, body;
    // Finds both fonts through fontconfig; an empty string on success, else
    // which font is missing and how to get it.
    std::string Locate();
};

class GlyphAtlas {
public:
    static constexpr int SIZE = 2048;

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // in the atlas texture
        int width = 0, height = 0;            // bitmap pixels
        int left = 0, top = 0;                // bitmap offset from the pen (top is up)
        float advance = 0;
    };
    struct LineMetrics {
        float ascender = 0, descender = 0, lineHeight = 0; // pixels; descender negative
    };

    // Needs a current GL context (the atlas is a texture). Aborts with a
    // message if FreeType cannot open a font file that Locate found.
    explicit GlyphAtlas(const FontFiles& files);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const Glyph& Get(FontFace face, int pixelSize, char32_t codepoint);
    // Whether the font has its own glyph for the code point (not the
    // missing-glyph box).
    bool HasGlyph(FontFace face, char32_t codepoint) const;
    // Whether the code point draws as a real glyph, from the font or a
    // fallback font.
    bool Covers(FontFace face, char32_t codepoint);
    float Kerning(FontFace face, int pixelSize, char32_t left, char32_t right);
    LineMetrics Metrics(FontFace face, int pixelSize);

    // Sends new glyphs to the texture and returns it (GL name).
    uint32_t Texture();
    // How many times the atlas filled up and started over.
    int restarts() const;
    size_t glyphCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
