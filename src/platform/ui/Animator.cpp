/*
 * Steps a small state machine whose states are lists of tweens, and writes the tweened values onto
 * scene objects. OnFrame passes the frame time to Advance, which first lets a set trigger change
 * the state, then moves the clock and applies the tweens. Enter is the one way into a state: it
 * resets the clock and running_ together, because Apply indexes running_ by the current state's
 * tweens. TakeTransition and Advance enter states by name without checking the result of Find, so
 * those names must exist, as the scene loader checks.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tk {

TK_COMPONENT(Animator)
{
    type.Field("controller", &Animator::controller);
    type.Operation("SetTrigger", &Animator::SetTrigger);
    type.Operation("ResetTrigger", &Animator::ResetTrigger);
    type.Operation("Play", &Animator::Play);
}

const std::string& Animator::currentState() const
{
    // The result is a reference, so the case without a state needs a string that outlives the
    // call.
    static const std::string none;
    return state_ >= 0 ? controller.states[static_cast<size_t>(state_)].name : none;
}

void Animator::SetTrigger(std::string name)
{
    // Without duplicates, the single erase in TakeTransition clears the trigger fully.
    if (!IsTriggerSet(name))
        triggers_.push_back(std::move(name));
}

void Animator::ResetTrigger(std::string name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(std::string_view name) const
{
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(std::string state)
{
    if (int index = controller.Find(state); index >= 0)
        Enter(index);
}

void Animator::OnCreate()
{
    // A state already entered through Play is kept. A default name that is not found gives -1,
    // which max turns into the first state.
    if (state_ < 0 && !controller.states.empty())
        Enter(std::max(0, controller.Find(controller.defaultState)));
}

void Animator::OnFrame() { Advance(Time::deltaTime()); }

void Animator::Enter(int state)
{
    state_ = state;
    time_ = 0;
    running_.assign(controller.states[static_cast<size_t>(state)].tweens.size(), Running {});
    Apply();
}

// Goes through the transitions in the controller's order, so with two triggers set the earlier
// transition wins, not the earlier trigger. At most one is taken per call, and an unused trigger
// stays set.
void Animator::TakeTransition()
{
    const std::string& current = currentState();
    for (const AnimatorTransition& t : controller.transitions) {
        if (t.from != "*" && t.from != current)
            continue;
        auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (it == triggers_.end())
            continue;
        triggers_.erase(it);
        Enter(controller.Find(t.to));
        return;
    }
}

void Animator::Advance(float seconds)
{
    if (state_ < 0)
        return;
    TakeTransition();
    const AnimatorState& state = controller.states[static_cast<size_t>(state_)];
    float length = state.Length();
    time_ += seconds;
    if (time_ >= length) {
        if (state.wrap == AnimatorWrap::Loop && length > 0) {
            // The end of the loop shows, then it starts over.
            float over = time_ - length;
            time_ = length;
            Apply();
            // With length 1.2, a step of 0.3 from 1.1 reaches 1.4: the tweens show at 1.2, then
            // time_ becomes 0.2. Resetting running_ makes tweens without a "from" read their start
            // value again.
            time_ = std::fmod(over, length);
            running_.assign(running_.size(), Running {});
        } else if (!state.next.empty()) {
            time_ = length;
            Apply();
            // Time past the end is not carried over, and one Advance follows at most one `next`.
            Enter(controller.Find(state.next));
            return;
        }
    }
    Apply();
}

void Animator::Apply()
{
    const AnimatorState& state = controller.states[static_cast<size_t>(state_)];
    // List order matters: a tween starting now reads what earlier tweens in this pass have just
    // written, and a later tween on the same property overwrites them.
    for (size_t i = 0; i < state.tweens.size(); ++i) {
        const Tween& tween = state.tweens[i];
        if (time_ < tween.start)
            continue;
        SceneObject* target = tween.targetIndex < 0 && !tween.target ? &sceneObject() : tween.target.get();
        if (!target)
            continue; // its object is gone
        Running& run = running_[i];
        if (!run.started) {
            run.started = true;
            run.from = tween.hasFrom ? tween.from : Read(*target, tween.property);
        }
        float span = tween.end - tween.start;
        // A tween of zero length jumps straight to its end value, which also avoids dividing by
        // zero.
        float t = span > 0 ? Eased(tween.ease, (time_ - tween.start) / span) : 1.0f;
        Write(*target, tween.property, run.from + (tween.to - run.from) * t);
    }
}

Vec4 Animator::Read(SceneObject& target, TweenProperty property)
{
    Transform& t = target.transform();
    auto* graphic = target.GetComponent<Graphic>();
    switch (property) {
    case TweenProperty::Position:
        if (auto* rect = target.GetComponent<RectTransform>())
            return { rect->anchoredPosition, 0, 0 };
        return { t.localPosition(), 0 };
    case TweenProperty::Rotation: return { t.localEulerAngles(), 0 };
    case TweenProperty::Scale: return { t.localScale(), 0 };
    case TweenProperty::Color: return graphic ? Vec4(graphic->color.r, graphic->color.g, graphic->color.b, graphic->color.a) : Vec4(1);
    case TweenProperty::Alpha: return Vec4(graphic ? graphic->color.a : 1);
    case TweenProperty::Active: return Vec4(target.activeSelf() ? 1 : 0);
    }
    return Vec4(0);
}

void Animator::Write(SceneObject& target, TweenProperty property, Vec4 v)
{
    Transform& t = target.transform();
    switch (property) {
    case TweenProperty::Position:
        if (auto* rect = target.GetComponent<RectTransform>())
            rect->anchoredPosition = { v.x, v.y };
        else
            t.SetLocalPosition({ v.x, v.y, v.z });
        return;
    case TweenProperty::Rotation: t.SetLocalEulerAngles({ v.x, v.y, v.z }); return;
    case TweenProperty::Scale: t.SetLocalScale({ v.x, v.y, v.z }); return;
    case TweenProperty::Color:
    case TweenProperty::Alpha:
        // Read samples one graphic, but the value goes to every Graphic on the target, so they end
        // up sharing it.
        for (auto& component : target.components())
            if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
                if (property == TweenProperty::Color)
                    graphic->color = { v.x, v.y, v.z, v.w };
                else
                    graphic->color.a = std::clamp(v.x, 0.0f, 1.0f);
            }
        return;
    case TweenProperty::Active: {
        bool on = v.x >= 0.5f;
        if (target.activeSelf() != on)
            target.SetActive(on);
        return;
    }
    }
}

} // namespace tk
