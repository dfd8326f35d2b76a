#pragma once
// How a piece of text looks and fits: font, size, colour, alignment, outline
// and shadow, and what happens when it does not fit its rect. Text never
// spills: it wraps at spaces (or stays on one line), shrinks when `bestFit`
// asks for it, and what still does not fit is cut with an ellipsis.

#include <utility>

#include "platform/math/MathTypes.h"
#include "platform/ui/GlyphAtlas.h"

namespace tk {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    FontFace font = FontFace::Body;
    float fontSize = 48; // reference pixels
    Color color { 0.13f, 0.14f, 0.18f, 1 };
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    Color outlineColor { 0, 0, 0, 0 };
    float outlineWidth = 0; // reference pixels; 0 draws none
    Color shadowColor { 0, 0, 0, 0 };
    Vec2 shadowOffset { 0, 0 }; // reference pixels; zero draws none
    bool wrap = true;
    // Shrink down to minFontSize until the text fits its rect.
    bool bestFit = false;
    float minFontSize = 20;
};

} // namespace tk

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<const char*, int> values[] = {
        { "UpperLeft", 0 }, { "UpperCenter", 1 }, { "UpperRight", 2 }, { "MiddleLeft", 3 }, { "MiddleCenter", 4 },
        { "MiddleRight", 5 }, { "LowerLeft", 6 }, { "LowerCenter", 7 }, { "LowerRight", 8 },
    };
};
template<>
struct EnumNames<FontFace> {
    static constexpr std::pair<const char*, int> values[] = { { "title", 0 }, { "body", 1 } };
};
} // namespace tk::scene
