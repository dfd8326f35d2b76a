#include "platform/ui/Image.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(Image)
{
    type.Field("shape", &Image::shape);
    type.Field("color", &Image::color);
    type.Field("radius", &Image::radius);
    type.Field("icon", &Image::icon);
}

const std::vector<std::string>& Image::IconNames()
{
    // In the order the UI shader numbers them.
    static const std::vector<std::string> names { "play", "pause", "close", "check", "plus", "star", "heart",
        "coin", "lock", "gear", "home", "back", "music", "sound", "leaderboard", "gift", "sound_off", "music_off", "cart",
        "mail" };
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
