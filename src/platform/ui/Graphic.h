#pragma once
// The base of every drawable widget. The UI renderer walks the canvases and
// asks each graphic to emit its shapes and glyphs through a painter; the
// pointer router asks where it catches the pointer. A new widget derives
// from Graphic, overrides Emit, and registers its fields with
// Graphic::Fields(type) plus its own.

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Rect.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

class UiPainter;

// Where a graphic sits this frame, in target pixels.
struct UiPlacement {
    Rect rect;        // its rect as drawn
    Rect screen;      // the whole target
    Rect clip;        // what the painter cuts to now (a graphic that narrows it restores this)
    float scale = 1;  // target pixels per reference pixel, with its own and its ancestors' scale
};

class Graphic : public Component {
public:
    Color color { 1, 1, 1, 1 };
    // Whether the graphic catches the pointer (and so blocks what is behind).
    bool raycastTarget = true;
    // Multiplied into `color` by whatever drives the look (a button's
    // state); not a scene field.
    Color tint { 1, 1, 1, 1 };

    Color DrawColor() const { return color * tint; }

    virtual void Emit(UiPainter& painter, const UiPlacement& at) const = 0;
    // Where the pointer hits it: its rect unless the widget says otherwise.
    virtual Rect HitArea(const UiPlacement& at) const { return at.rect; }

    // The scene fields every graphic has.
    template<typename T>
    static void Fields(scene::ComponentType<T>& type)
    {
        type.Field("color", &Graphic::color);
        type.Field("raycastTarget", &Graphic::raycastTarget);
    }
};

} // namespace tk
