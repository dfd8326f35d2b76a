#pragma once
// The root of a screen of UI. Its rectangle is the screen, measured in
// reference pixels: the screen is scaled so that the portrait reference
// resolution fits it, and layouts written for 1080 x 1920 keep their look at
// any window size. Canvases draw after the 3D cameras, lower sortingOrder
// first.

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/core/EnabledSet.h"
#include "platform/ui/RectTransform.h"

namespace tk {

class Canvas : public Component {
public:
    Vec2 referenceResolution { 1080, 1920 };
    int sortingOrder = 0;

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per reference pixel on a screen of the given size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    // The canvas rectangle in reference pixels.
    Rect CanvasRect(int screenWidth, int screenHeight) const;

    static const std::vector<Canvas*>& enabledCanvases() { return enabled_.members(); }

private:
    size_t slot_ = EnabledSet<Canvas>::NONE;
    static inline EnabledSet<Canvas> enabled_;
};

} // namespace tk
