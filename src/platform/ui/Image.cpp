/*
 * Draws one filled shape or icon through the painter, in the graphic's colour times its tint. Emit
 * picks the painter call by shape; for icons it translates the name to the shader's number through
 * IconIndex.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/UiPainter.h"

namespace tk {

TK_COMPONENT(Image)
{
    Graphic::Fields(type);
    type.Field("shape", &Image::shape);
    type.Field("radius", &Image::radius).Range(0, 10000);
    type.Field("icon", &Image::icon);
}

void Image::Emit(UiPainter& painter, const UiPlacement& at) const
{
    const Rect& r = at.rect;
    switch (shape) {
    case ImageShape::Rectangle: painter.FillRect(r, DrawColor(), 0); break;
    // The radius is in reference pixels: 24 at scale 1.5 becomes 36.
    case ImageShape::RoundedRect: painter.FillRect(r, DrawColor(), radius * at.scale); break;
    case ImageShape::Circle: {
        // A square with corner radius half its side is a circle: a 200 x 80 rect gives a centred
        // 80 x 80 one.
        float half = std::min(r.width, r.height) / 2;
        Vec2 c = r.center();
        painter.FillRect({ c.x - half, c.y - half, 2 * half, 2 * half }, DrawColor(), half);
        break;
    }
    case ImageShape::Icon:
        // An unknown name draws nothing.
        if (int index = IconIndex(icon); index >= 0)
            painter.DrawIcon(r, DrawColor(), index);
        break;
    }
}

// The position is the number, from 0 for "play" to 20 for "sunburst", so inserting or reordering
// names changes which icon is drawn.
const std::vector<std::string>& Image::IconNames()
{
    // In the order the UI shader numbers them.
    static const std::vector<std::string> names { "play", "pause", "close", "check", "plus", "star", "heart",
        "coin", "lock", "gear", "home", "back", "music", "sound", "leaderboard", "gift", "sound_off", "music_off", "cart",
        "mail", "sunburst" };
    return names;
}

int Image::IconIndex(const std::string& name)
{
    auto& names = IconNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace tk
