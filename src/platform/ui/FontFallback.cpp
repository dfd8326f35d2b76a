/*
 * Finds an installed font file for a code point through fontconfig and remembers the answer.
 * FileFor consults its map first and runs Lookup only for a code point it has not met; Lookup
 * takes the closest font that passes both the coverage test and Drawable.
 */
#include "platform/ui/FontFallback.h"

#include <fontconfig/fontconfig.h>

namespace tk {

namespace {

// Whether a matched font is one the atlas can draw: outlines, no colour
// bitmaps (colour emoji fonts come in fixed bitmap sizes only).
bool Drawable(FcPattern* font)
{
    // A property the pattern lacks leaves its default here: no outline flag rejects the font, no
    // colour flag lets it pass.
    FcBool scalable = FcFalse, outline = FcFalse, color = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    FcPatternGetBool(font, FC_COLOR, 0, &color);
    return scalable && outline && !color;
}

std::string Lookup(char32_t codepoint)
{
    if (!FcInit())
        return {};
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // Both substitutions must precede the sort, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
        // The sort ranks by closeness and does not promise coverage, so each font is checked for
        // the code point.
        for (int i = 0; i < sorted->nfont && path.empty(); ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, codepoint)
                && Drawable(font) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
                path = reinterpret_cast<const char*>(file);
        }
        // `file` points into this set; path already holds its own copy.
        FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return path;
}

} // namespace

// An empty answer is cached too, so a code point without a font is not searched for again. The
// reference survives later insertions.
const std::string& FontFallback::FileFor(char32_t codepoint)
{
    auto it = files_.find(codepoint);
    if (it == files_.end())
        it = files_.emplace(codepoint, Lookup(codepoint)).first;
    return it->second;
}

} // namespace tk
