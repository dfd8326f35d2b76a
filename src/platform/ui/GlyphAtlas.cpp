/*
 * Renders glyphs with FreeType into a CPU copy of one page and uploads the changed rows to a GL
 * texture. Get looks a glyph up or renders it, packing bitmaps left to right in rows called
 * shelves; Texture sends what Get has added, so it belongs after the Get calls of a batch. When
 * the page is full everything is dropped and packing restarts, which makes texture coordinates and
 * Glyph references obtained earlier stale; restarts() reveals that.
 */
#include "platform/ui/GlyphAtlas.h"

#include <map>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/ui/FontFallback.h"

namespace tk {

namespace {

// The file of the installed font whose family is `family`, or "".
std::string FindFont(const char* family, const char* style)
{
    if (!FcInit())
        return {};
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        // fontconfig always offers some font; only the asked-for family will do.
        FcChar8* found = nullptr;
        FcChar8* file = nullptr;
        // Only the family must match; the style merely steers the choice. The copy into path has
        // to happen before the match is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch
            && std::strcmp(reinterpret_cast<const char*>(found), family) == 0
            && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Packs the face into the top byte, the size into the next 24 bits and the code point into the low
// 32. Body at size 32 with U+0041 gives 0x0100002000000041. Sizes must be non-negative and below
// 2^24 to keep the fields apart.
uint64_t KeyOf(FontFace face, int size, char32_t codepoint)
{
    return (static_cast<uint64_t>(face) << 56) | (static_cast<uint64_t>(size) << 32) | codepoint;
}

} // namespace

std::string FontFiles::Locate()
{
    title = FindFont("NanumSquareRound", "Bold");
    body = FindFont("NanumGothic", "Regular");
    // Names one font at a time: with both missing, the title font is reported first.
    const char* missing = title.empty() ? "NanumSquareRound" : body.empty() ? "NanumGothic" : nullptr;
    if (!missing)
        return {};
    return std::string("font ") + missing + " is not installed (Debian package fonts-nanum)";
}

// Holds the FreeType objects, the glyph table and the page with its packing position. The table
// and the pixels must be reset together, as StartOver does, because each glyph records where its
// bitmap lies.
struct GlyphAtlas::State {
    FT_Library library = nullptr;
    FT_Face faces[FONT_FACE_COUNT] = {};
    // The pixel size last set on each face; 0 means none yet.
    int faceSize[FONT_FACE_COUNT] = {};
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(SIZE) * SIZE, 0);
    // The pen starts at 1 so that a blank border keeps linear filtering from picking up
    // neighbours.
    int penX = 1, penY = 1, shelfHeight = 0;
    int dirtyTop = SIZE, dirtyBottom = 0; // rows [dirtyTop, dirtyBottom) wait for upload
    GLuint texture = 0;
    int restarts = 0;
    FontFallback fallback;
    std::map<std::string, FT_Face> fallbackFaces; // by file; null: does not open
    std::map<FT_Face, int> fallbackSize;

    // The face that draws `codepoint` for `face`: the font itself, or the
    // fallback font that has it; null when none does.
    FT_Face Drawing(FontFace face, int size, char32_t codepoint)
    {
        // Sizing comes first because the caller renders with the returned face as it stands.
        // Character index 0 means the font lacks the code point.
        FT_Face own = Sized(face, size);
        if (FT_Get_Char_Index(own, codepoint) != 0)
            return own;
        const std::string& file = fallback.FileFor(codepoint);
        if (file.empty())
            return nullptr;
        // Code points that share a file share one open face. A file that fails to open keeps its
        // null entry, so it is tried and reported once.
        auto [it, added] = fallbackFaces.emplace(file, nullptr);
        if (added && FT_New_Face(library, file.c_str(), 0, &it->second) != 0) {
            std::fprintf(stderr, "%s: FreeType cannot open this fallback font\n", file.c_str());
            it->second = nullptr;
        }
        FT_Face other = it->second;
        // A face seen for the first time reads as size 0 here, so it gets sized before use.
        if (other && fallbackSize[other] != size) {
            FT_Set_Pixel_Sizes(other, 0, static_cast<FT_UInt>(size));
            fallbackSize[other] = size;
        }
        return other;
    }

    // Sets the face's size only when it changes. Rendering, kerning and metrics all depend on the
    // current size, so they get their face through here. A width of 0 tells FreeType to use the
    // height for both.
    FT_Face Sized(FontFace face, int size)
    {
        int f = static_cast<int>(face);
        if (faceSize[f] != size) {
            FT_Set_Pixel_Sizes(faces[f], 0, static_cast<FT_UInt>(size));
            faceSize[f] = size;
        }
        return faces[f];
    }

    void StartOver()
    {
        // FIXME: one page only; a screen that needs more glyphs than fit at
        // once redraws with some missing until the next frame.
        glyphs.clear();
        std::fill(pixels.begin(), pixels.end(), 0);
        penX = penY = 1;
        shelfHeight = 0;
        // The whole page is marked for upload so that the old glyphs also vanish from the texture.
        dirtyTop = 0;
        dirtyBottom = SIZE;
        ++restarts;
    }

    // A place for a w x h bitmap, with a pixel of space around it.
    bool Place(int w, int h, int& x, int& y)
    {
        // Rejects what cannot fit even on an empty page; for anything else a retry after StartOver
        // succeeds.
        if (w + 2 > SIZE || h + 2 > SIZE)
            return false;
        // Opens a new shelf when the row is full: with penX 2040 and w 10 the sum is 2051, over
        // 2048. A shelf at row 1 of height 20 puts the next one at row 22, leaving row 21 blank.
        if (penX + w + 1 > SIZE) {
            penX = 1;
            penY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (penY + h + 1 > SIZE)
            return false;
        x = penX;
        y = penY;
        penX += w + 1;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }
};

GlyphAtlas::GlyphAtlas(const FontFiles& files) : state_(std::make_unique<State>())
{
    State& s = *state_;
    // The order must follow the FontFace values, which index faces.
    const std::string* paths[FONT_FACE_COUNT] = { &files.title, &files.body };
    if (FT_Init_FreeType(&s.library)) {
        std::fprintf(stderr, "FreeType does not start\n");
        std::abort();
    }
    for (int f = 0; f < FONT_FACE_COUNT; ++f)
        if (FT_New_Face(s.library, paths[f]->c_str(), 0, &s.faces[f])) {
            std::fprintf(stderr, "%s: FreeType cannot open this font\n", paths[f]->c_str());
            std::abort();
        }
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SIZE, SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture was created without data, so the first Texture() call must upload the whole
    // zeroed page.
    s.dirtyTop = 0;
    s.dirtyBottom = SIZE;
}

// Needs the GL context current to delete the texture. Faces close before the library, since
// FT_Done_FreeType destroys those still open.
GlyphAtlas::~GlyphAtlas()
{
    State& s = *state_;
    glDeleteTextures(1, &s.texture);
    for (FT_Face face : s.faces)
        if (face)
            FT_Done_Face(face);
    for (auto& [file, face] : s.fallbackFaces)
        if (face)
            FT_Done_Face(face);
    FT_Done_FreeType(s.library);
}

// Returns the cached glyph or renders it now. The reference holds until a later Get restarts the
// page.
const GlyphAtlas::Glyph& GlyphAtlas::Get(FontFace face, int pixelSize, char32_t codepoint)
{
    State& s = *state_;
    uint64_t key = KeyOf(face, pixelSize, codepoint);
    if (auto it = s.glyphs.find(key); it != s.glyphs.end())
        return it->second;

    FT_Face ft = s.Drawing(face, pixelSize, codepoint);
    if (!ft)
        ft = s.Sized(face, pixelSize); // the font's missing-glyph box
    // If loading fails, this empty glyph with no advance is cached and the load is not repeated.
    Glyph glyph;
    if (FT_Load_Char(ft, codepoint, FT_LOAD_RENDER) == 0) {
        FT_Bitmap& bitmap = ft->glyph->bitmap;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = ft->glyph->bitmap_left;
        glyph.top = ft->glyph->bitmap_top;
        // FreeType advances are in 1/64 pixel: 640 becomes 10.
        glyph.advance = static_cast<float>(ft->glyph->advance.x) / 64.0f;
        int x = 0, y = 0;
        // A glyph without a bitmap, such as a space, takes no room and keeps only its advance.
        if (glyph.width > 0 && !s.Place(glyph.width, glyph.height, x, y)) {
            s.StartOver();
            if (!s.Place(glyph.width, glyph.height, x, y))
                glyph.width = glyph.height = 0; // larger than the whole atlas: draw nothing
        }
        // Copied row by row because the bitmap's pitch differs from the page's row length.
        for (int row = 0; row < glyph.height; ++row)
            std::memcpy(&s.pixels[static_cast<size_t>(y + row) * SIZE + x], bitmap.buffer + row * bitmap.pitch,
                static_cast<size_t>(glyph.width));
        if (glyph.height > 0) {
            s.dirtyTop = std::min(s.dirtyTop, y);
            s.dirtyBottom = std::max(s.dirtyBottom, y + glyph.height);
        }
        // Coordinates are fractions of the page: x = 512 gives 0.25. v0 belongs to the bitmap's
        // first row.
        glyph.u0 = static_cast<float>(x) / SIZE;
        glyph.v0 = static_cast<float>(y) / SIZE;
        glyph.u1 = static_cast<float>(x + glyph.width) / SIZE;
        glyph.v1 = static_cast<float>(y + glyph.height) / SIZE;
    }
    // Inserted last, because StartOver above may have cleared the table.
    return s.glyphs.emplace(key, glyph).first->second;
}

bool GlyphAtlas::HasGlyph(FontFace face, char32_t codepoint) const
{
    return FT_Get_Char_Index(state_->faces[static_cast<int>(face)], codepoint) != 0;
}

// Not const: asking may search for a fallback font, open it and set its size.
bool GlyphAtlas::Covers(FontFace face, char32_t codepoint)
{
    // Any size will do to ask; the face keeps the size it was last set to.
    State& s = *state_;
    int size = s.faceSize[static_cast<int>(face)];
    return s.Drawing(face, size > 0 ? size : 32, codepoint) != nullptr;
}

// Both letters are looked up in the face's own font, even where a fallback draws one of them. The
// result is in pixels, converted from 1/64 units.
float GlyphAtlas::Kerning(FontFace face, int pixelSize, char32_t left, char32_t right)
{
    FT_Face ft = state_->Sized(face, pixelSize);
    if (!FT_HAS_KERNING(ft))
        return 0;
    FT_Vector delta {};
    FT_Get_Kerning(ft, FT_Get_Char_Index(ft, left), FT_Get_Char_Index(ft, right), FT_KERNING_DEFAULT, &delta);
    return static_cast<float>(delta.x) / 64.0f;
}

// Taken from the face's own font, so fallback letters do not change the line height.
GlyphAtlas::LineMetrics GlyphAtlas::Metrics(FontFace face, int pixelSize)
{
    FT_Face ft = state_->Sized(face, pixelSize);
    const FT_Size_Metrics& m = ft->size->metrics;
    return { m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f };
}

// Leaves the texture bound on the active unit, whether or not anything was uploaded.
uint32_t GlyphAtlas::Texture()
{
    State& s = *state_;
    glBindTexture(GL_TEXTURE_2D, s.texture);
    if (s.dirtyTop < s.dirtyBottom) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Sends full-width rows, so the source is contiguous: rows [100, 140) are 40 rows starting
        // at byte 204800.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, s.dirtyTop, SIZE, s.dirtyBottom - s.dirtyTop, GL_RED, GL_UNSIGNED_BYTE,
            &s.pixels[static_cast<size_t>(s.dirtyTop) * SIZE]);
        // An inverted range marks nothing as waiting, and lets min and max in Get start a new one.
        s.dirtyTop = SIZE;
        s.dirtyBottom = 0;
    }
    return s.texture;
}

int GlyphAtlas::restarts() const { return state_->restarts; }
size_t GlyphAtlas::glyphCount() const { return state_->glyphs.size(); }

} // namespace tk
