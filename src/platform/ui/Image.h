#pragma once
// A filled shape over its rect: a rectangle, a rounded rectangle (radius in
// reference pixels), a circle (the largest that fits), or one of the
// procedurally drawn icons, by name (see IconNames()).

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace tk {

enum class ImageShape { Rectangle, RoundedRect, Circle, Icon };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    float radius = 24;
    std::string icon;

    void Emit(UiPainter& painter, const UiPlacement& at) const override;

    // The icon index the UI shader draws, or -1 for an unknown name.
    static int IconIndex(const std::string& name);
    static const std::vector<std::string>& IconNames();
};

} // namespace tk

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<ImageShape> {
    static constexpr std::pair<const char*, int> values[] = {
        { "Rectangle", 0 }, { "RoundedRect", 1 }, { "Circle", 2 }, { "Icon", 3 },
    };
};
} // namespace tk::scene
