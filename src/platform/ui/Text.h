#pragma once
// A text label over its rect: UTF-8 text in one of the game's two fonts,
// wrapped at spaces to the rect's width and aligned inside it, with an
// optional outline and drop shadow.

#include <string>

#include "platform/core/Component.h"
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
};

class Text : public Component, public TextStyle {
public:
    std::string text;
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
