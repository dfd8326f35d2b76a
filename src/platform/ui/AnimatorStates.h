#pragma once
// What an Animator plays, as the scene file writes it (its "controller"):
//
//     {"default": "Idle", "states": [
//       {"name": "Idle"},
//       {"name": "NewScore", "next": "Idle", "tweens": [
//         {"property": "scale", "to": [1.4, 1.4, 1], "end": 0.12, "ease": "OutBack"},
//         {"property": "scale", "to": [1, 1, 1], "start": 0.12, "end": 0.4, "ease": "OutQuad"}]},
//       {"name": "Pulse", "wrap": "Loop", "length": 1.2, "tweens": [...]}],
//      "transitions": [{"trigger": "activate", "to": "Pulse"}, {"trigger": "deactivate", "from": "Pulse", "to": "Idle"}]}
//
// The loader checks that every state named (default, next, from, to) exists.
// A tween drives one property of its target (the animator's object unless
// "target" names another of the file) from "from" (or wherever the value is
// when the tween starts) to "to" between "start" and "end" seconds of the
// state. Properties: position (a RectTransform's anchored position, else the
// local position), rotation (local Euler degrees), scale, color and alpha
// (of every graphic on the target), active (on at 1, off at 0).

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/MathTypes.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/Easing.h"

namespace tk {

enum class TweenProperty { Position, Rotation, Scale, Color, Alpha, Active };
// Once: hold the end (or go on to `next`); Loop: start over.
enum class AnimatorWrap { Once, Loop };

struct Tween {
    Ref<SceneObject> target; // null: the animator's object
    int targetIndex = -1;    // in the file, while loading
    TweenProperty property = TweenProperty::Scale;
    bool hasFrom = false;
    Vec4 from { 0 }, to { 0 };
    float start = 0, end = 0;
    Ease ease = Ease::OutQuad;
};

struct AnimatorState {
    std::string name;
    float length = -1; // seconds; below 0: the end of its last tween
    AnimatorWrap wrap = AnimatorWrap::Once;
    std::string next; // a Once state goes on to this one at its end
    std::vector<Tween> tweens;
    float Length() const;
};

struct AnimatorTransition {
    std::string trigger;
    std::string from = "*"; // any state
    std::string to;
};

struct AnimatorController {
    std::string defaultState; // the first state when not given
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // The index of the named state, or -1.
    int Find(std::string_view name) const;
};

} // namespace tk

namespace tk::scene {

template<>
struct EnumNames<TweenProperty> {
    static constexpr std::pair<const char*, int> values[] = {
        { "position", 0 }, { "rotation", 1 }, { "scale", 2 }, { "color", 3 }, { "alpha", 4 }, { "active", 5 },
    };
};
template<>
struct EnumNames<AnimatorWrap> {
    static constexpr std::pair<const char*, int> values[] = { { "Once", 0 }, { "Loop", 1 } };
};

template<>
struct FieldCodec<Tween> {
    using Stored = Tween;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx);
    static void Apply(Tween& member, const Stored& value, const ApplyContext& ctx);
};
template<>
struct FieldCodec<AnimatorState> {
    using Stored = AnimatorState;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx);
    static void Apply(AnimatorState& member, const Stored& value, const ApplyContext& ctx);
};
template<>
struct FieldCodec<AnimatorTransition> {
    using Stored = AnimatorTransition;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx);
    static void Apply(AnimatorTransition& member, const Stored& value, const ApplyContext&) { member = value; }
};

template<>
struct FieldCodec<AnimatorController> {
    using Stored = AnimatorController;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx);
    static void Apply(AnimatorController& member, const Stored& value, const ApplyContext& ctx);
};

} // namespace tk::scene
