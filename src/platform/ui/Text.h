#pragma once
// A text label over its rect: UTF-8 text in one of the game's two fonts,
// wrapped at spaces to the rect's width and aligned inside it, with an
// optional outline and drop shadow. With a `phrase`, the text is that
// phrase of the current language when the label is created.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextStyle.h"

namespace tk {

class Text : public Graphic, public TextStyle {
public:
    using Graphic::color;
    std::string text;
    std::string phrase;

    // Labels catch no pointer unless told: a button's caption is the button.
    Text();
    void OnCreate() override;
    void Emit(UiPainter& painter, const UiPlacement& at) const override;
};

} // namespace tk
