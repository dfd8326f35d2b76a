#pragma once
// A subsystem plugged into the frame loop (input, backend delivery, physics,
// drawing). Each hook runs at its step of the frame; see Engine.h.

namespace tk {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 1: read this frame's input.
    virtual void ReadInput() { }
    // Step 2: deliver finished backend replies.
    virtual void DeliverReplies() { }
    // Step 4, after the components' physics steps: simulate `dt` seconds and
    // send contact notifications.
    virtual void Simulate(float /*dt*/) { }
    // Step 8: draw the frame.
    virtual void Draw() { }
};

} // namespace tk
