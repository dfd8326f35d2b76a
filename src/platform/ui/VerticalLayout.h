#pragma once
// Stacks the active children of its element from the top down, each as
// tall as its RectTransform says and as wide as the element (less the
// padding), `spacing` apart, and makes the element as tall as the stack
// (a scroll view's content).

#include "platform/core/Component.h"

namespace tk {

class VerticalLayout : public Component {
public:
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    // Whether the element's own height follows its children.
    bool fitHeight = true;

    // Places the children and sizes the element (reference pixels).
    void Arrange();
    // The height the children need, padding included.
    float ContentHeight() const;
};

} // namespace tk
