/*
 * Keeps the list of enabled canvases and converts screen size to reference pixels.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(Canvas)
{
    type.Field("referenceResolution", &Canvas::referenceResolution).Range(100, 10000);
    type.Field("sortingOrder", &Canvas::sortingOrder).Range(-32768, 32767);
}

// Also removed here, so the shared list keeps no pointer to a destroyed canvas.
Canvas::~Canvas() { enabled_.Remove(slot_, &Canvas::slot_); }
void Canvas::OnEnable() { enabled_.Add(*this, slot_); }
void Canvas::OnDisable() { enabled_.Remove(slot_, &Canvas::slot_); }

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const
{
    // The smaller ratio makes both sides fit: 1080 x 1920 on a 1920 x 1080 screen gives 0.5625.
    return std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
}

Rect Canvas::CanvasRect(int screenWidth, int screenHeight) const
{
    float scale = ScaleFactor(screenWidth, screenHeight);
    return { 0, 0, screenWidth / scale, screenHeight / scale };
}

} // namespace tk
