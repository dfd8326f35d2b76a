#include "platform/ui/Text.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk {

namespace {
template<typename M>
M Text::*Own(M TextStyle::*member)
{
    return static_cast<M Text::*>(member);
}
} // namespace

TK_COMPONENT(Text)
{
    type.Field("text", &Text::text);
    type.Field("font", Own(&TextStyle::font));
    type.Field("fontSize", Own(&TextStyle::fontSize));
    type.Field("color", Own(&TextStyle::color));
    type.Field("alignment", Own(&TextStyle::alignment));
    type.Field("lineSpacing", Own(&TextStyle::lineSpacing));
    type.Field("outlineColor", Own(&TextStyle::outlineColor));
    type.Field("outlineWidth", Own(&TextStyle::outlineWidth));
    type.Field("shadowColor", Own(&TextStyle::shadowColor));
    type.Field("shadowOffset", Own(&TextStyle::shadowOffset));
}

} // namespace tk
