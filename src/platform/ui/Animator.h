#pragma once
// Plays named states of small tweens on its object and its descendants, on
// game time in the frame step. Triggers move it between states along the
// controller's transitions: a trigger set with SetTrigger stays set until a
// transition from the current state (or from any state, "*") uses it, or
// until ResetTrigger. Play jumps to a state at once and starts it over.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/AnimatorStates.h"

namespace tk {

class Animator : public Component {
public:
    AnimatorController controller;

    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool IsTriggerSet(std::string_view name) const;
    // Starts the named state from its beginning; an unknown name changes nothing.
    void Play(std::string state);

    // The state playing, and the seconds it has played.
    const std::string& currentState() const;
    float stateTime() const { return time_; }

    void OnCreate() override;
    void OnFrame() override;

    // Moves the state on by `seconds` and applies its tweens (what the
    // frame step does with the frame's elapsed time).
    void Advance(float seconds);

private:
    struct Running {
        bool started = false;
        Vec4 from { 0 };
    };
    void Enter(int state);
    void TakeTransition();
    void Apply();
    static Vec4 Read(SceneObject& target, TweenProperty property);
    static void Write(SceneObject& target, TweenProperty property, Vec4 value);

    int state_ = -1;
    float time_ = 0;
    std::vector<Running> running_;
    std::vector<std::string> triggers_;
};

} // namespace tk
