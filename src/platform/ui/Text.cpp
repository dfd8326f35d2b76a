/*
 * Draws a label by handing the painter its string with a copy of its style. OnCreate may first
 * replace the string with a localised phrase, and Emit swaps the graphic's current colour into the
 * copy.
 */
#include "platform/ui/Text.h"

#include "platform/l10n/Localization.h"
#include "platform/ui/UiPainter.h"

namespace tk {

TK_COMPONENT(Text)
{
    Graphic::Fields(type);
    type.Field("text", &Text::text).Size(0, 10000);
    type.Field("phrase", &Text::phrase);
    type.Field("font", &TextStyle::font);
    type.Field("fontSize", &TextStyle::fontSize).Range(1, 500);
    type.Field("alignment", &TextStyle::alignment);
    type.Field("lineSpacing", &TextStyle::lineSpacing).Range(0, 10);
    type.Field("outlineColor", &TextStyle::outlineColor);
    type.Field("outlineWidth", &TextStyle::outlineWidth).Range(0, 50);
    type.Field("shadowColor", &TextStyle::shadowColor);
    type.Field("shadowOffset", &TextStyle::shadowOffset).Range(-100, 100);
    type.Field("wrap", &TextStyle::wrap);
    type.Field("bestFit", &TextStyle::bestFit);
    type.Field("minFontSize", &TextStyle::minFontSize).Range(1, 500);
}

Text::Text()
{
    // Both bases have a color. The style's default seeds the graphic's, which is the one that
    // users of the label see.
    Graphic::color = TextStyle::color;
    raycastTarget = false;
}

void Text::OnCreate()
{
    if (!phrase.empty())
        text = Localization::Get(phrase);
}

void Text::Emit(UiPainter& painter, const UiPlacement& at) const
{
    if (text.empty())
        return;
    // Copies just the TextStyle part, so the changes below leave the label's own settings alone.
    // With a drawn alpha of 0.5, an outline alpha of 0.8 becomes 0.4.
    TextStyle style = *this;
    style.color = DrawColor();
    // A fading label takes its outline and shadow with it.
    style.outlineColor.a *= style.color.a;
    style.shadowColor.a *= style.color.a;
    painter.DrawText(text, style, at.rect, at.scale);
}

} // namespace tk
