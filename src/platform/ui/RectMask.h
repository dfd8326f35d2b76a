#pragma once
// Cuts the drawing of this element's descendants to its rect, and lets them
// catch the pointer only inside it (a scroll view's viewport).

#include "platform/core/Component.h"

namespace tk {

class RectMask : public Component { };

} // namespace tk
