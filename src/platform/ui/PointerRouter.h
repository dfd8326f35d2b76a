#pragma once
// Routes the pointer, the wheel and the keyboard to the widgets (frame step
// 1, right after the input system latched the frame's input, so the game's
// own input code already knows whether the pointer is the UI's).
//
// One hit test per frame through the canvas layout finds the front-most
// graphic under the pointer. A press goes to the nearest pointer handler on
// it or above it, and the press belongs to the UI until released: Input's
// IsPointerOverUi says so and the game's hold-to-hop ignores it. Moving a
// pressed pointer past DRAG_THRESHOLD reference pixels hands it to the
// nearest drag handler (a scroll view), which cancels the press so that a
// dragged list never clicks its row. A click is a release over the handler
// that was pressed. The last pressed focusable widget has the keyboard; its
// editing events (text, composition, keys) go to it.

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiHandlers.h"

namespace tk {

class PointerRouter : public EngineSystem {
public:
    static constexpr float DRAG_THRESHOLD = 12; // reference pixels

    PointerRouter();
    ~PointerRouter() override;
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // The router in use, or null.
    static PointerRouter* Current();

    // The size of the picture that pointer positions are measured in; zero
    // (a headless run) routes nothing.
    void SetScreenSize(int width, int height);

    void ReadInput() override;

    // The widget with the keyboard focus, or null; moving focus tells both.
    Component* focused() const { return focus_.get(); }
    void Focus(Component* widget);
    Component* hovered() const { return hover_.get(); }
    Component* pressed() const { return press_.get(); }
    const CanvasLayout& layout() const { return layout_; }

private:
    template<typename H>
    static Component* Find(Graphic* hit);
    PointerEvent MakeEvent(Vec2 position, const CanvasLayout::Element* hit);

    CanvasLayout layout_;
    int width_ = 0, height_ = 0;
    Ref<Component> hover_, press_, drag_, focus_;
    bool pressOwnedByUi_ = false;
    bool dragging_ = false;
    Vec2 pressPosition_ { 0, 0 }, lastPosition_ { 0, 0 };
    float pressScale_ = 1;
};

} // namespace tk
