/*
 * Decodes an animator's controller from JSON and answers the length and name lookups used while it
 * plays. Each Decode hands ReadObject a table of keys and readers, then checks what a single key
 * cannot show, such as tween times in order or state names that exist. Decoding goes from the
 * controller down through states to tweens, and errors gather in the DecodeContext under the
 * pointer of the value being read. Apply runs on decoded data and turns the tweens' target indices
 * into object references.
 */
#include "platform/ui/AnimatorStates.h"

#include "platform/scene/ValueLimits.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace tk {

// A length of 0 or more wins even when tweens end later. Otherwise the latest tween end counts:
// ends of 0.12 and 0.4 give 0.4, and a state without tweens gives 0.
float AnimatorState::Length() const
{
    if (length >= 0)
        return length;
    float last = 0;
    for (const Tween& t : tweens)
        last = std::max(last, t.end);
    return last;
}

int AnimatorController::Find(std::string_view name) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace tk

namespace tk::scene {

namespace {

using Reader = std::function<bool(const Json&)>;

// The reader holds references to the member and the context, so it must not outlive them; here
// readers live just for the ReadObject call.
template<typename M>
Reader Into(M& member, DecodeContext& ctx)
{
    return [&member, &ctx](const Json& j) { return FieldCodec<M>::Decode(j, member, ctx); };
}

// Reads the keys of an object, each by its reader; reports unknown and
// missing keys.
bool ReadObject(const Json& j, DecodeContext& ctx, std::initializer_list<std::pair<const char*, Reader>> keys,
    std::initializer_list<const char*> required)
{
    if (!j.is_object()) {
        ctx.Error("expected an object");
        return false;
    }
    // Reading goes on after an error so that one pass reports them all. A tween with "too" in
    // place of "to" gets two: the unknown key, and the missing "to" on the object itself.
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        DecodeContext::Scope scope(ctx, key);
        auto it = std::find_if(keys.begin(), keys.end(), [&](auto& k) { return key == k.first; });
        if (it == keys.end()) {
            std::string known;
            for (auto& k : keys)
                known += (known.empty() ? "" : ", ") + std::string(k.first);
            ctx.Error("unknown key (" + known + ")");
            ok = false;
        } else {
            // The reader comes before `&& ok`; the other way round, an earlier error would skip it
            // and hide its own errors.
            ok = it->second(value) && ok;
        }
    }
    for (const char* key : required)
        if (!j.contains(key)) {
            ctx.Error(std::string("missing \"") + key + "\"");
            ok = false;
        }
    return ok;
}

// How many numbers a value of the property takes (fewest, most).
std::pair<size_t, size_t> Arity(TweenProperty p)
{
    switch (p) {
    case TweenProperty::Position: return { 2, 3 };
    case TweenProperty::Rotation:
    case TweenProperty::Scale: return { 3, 3 };
    case TweenProperty::Color: return { 3, 4 };
    case TweenProperty::Alpha:
    case TweenProperty::Active: return { 1, 1 };
    }
    return { 1, 4 };
}

ValueRange Limit(TweenProperty p)
{
    switch (p) {
    case TweenProperty::Position: return limits::POSITION;
    case TweenProperty::Rotation: return limits::ROTATION;
    case TweenProperty::Scale: return limits::SCALE;
    case TweenProperty::Color:
    case TweenProperty::Alpha:
    case TweenProperty::Active: return limits::CHANNEL;
    }
    return limits::CHANNEL;
}

bool DecodeValue(const Json& j, TweenProperty property, Vec4& out, DecodeContext& ctx)
{
    if (property == TweenProperty::Color && j.is_string()) {
        Color c;
        if (!FieldCodec<Color>::Decode(j, c, ctx))
            return false;
        out = { c.r, c.g, c.b, c.a };
        return true;
    }
    if (property == TweenProperty::Active && j.is_boolean()) {
        out = Vec4(j.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    auto [fewest, most] = Arity(property);
    // A bare number counts as a list of one, so alpha takes 0.5 or [0.5], while scale refuses 2
    // because it needs three numbers.
    Json list = j.is_number() ? Json::array({ j }) : j;
    // The size is checked before decoding because values has room for four numbers, the most that
    // Arity allows.
    if (!list.is_array() || list.size() < fewest || list.size() > most) {
        ctx.Error(fewest == most ? "expected " + std::to_string(fewest) + " number(s) for this property"
                                 : "expected " + std::to_string(fewest) + " to " + std::to_string(most) + " numbers for this property");
        return false;
    }
    // A colour without alpha is opaque.
    float values[4] = { 0, 0, 0, property == TweenProperty::Color ? 1.0f : 0.0f };
    if (!DecodeFloats(list, values, list.size(), ctx) || !CheckRange(values, list.size(), Limit(property), ctx))
        return false;
    // Numbers not given keep their defaults: position [10, 20] becomes (10, 20, 0, 0) and colour
    // [1, 0, 0] becomes (1, 0, 0, 1).
    out = { values[0], values[1], values[2], values[3] };
    return true;
}

} // namespace

bool FieldCodec<Tween>::Decode(const Json& j, Stored& out, DecodeContext& ctx)
{
    // How "from" and "to" are read depends on "property", which may come after them in the object,
    // so the readers just note where the values are.
    const Json* from = nullptr;
    const Json* to = nullptr;
    bool ok = ReadObject(j, ctx,
        {
            { "target", [&](const Json& v) { return FieldCodec<Ref<SceneObject>>::Decode(v, out.targetIndex, ctx); } },
            { "property", Into(out.property, ctx) },
            { "from", [&](const Json& v) { from = &v; return true; } },
            { "to", [&](const Json& v) { to = &v; return true; } },
            { "start", Into(out.start, ctx) },
            { "end", Into(out.end, ctx) },
            { "ease", Into(out.ease, ctx) },
        },
        { "property", "to" });
    // Past this point "to" is known to be present and the property to be valid, so `to` can be
    // dereferenced.
    if (!ok)
        return false;
    if (from) {
        DecodeContext::Scope scope(ctx, "from");
        ok = DecodeValue(*from, out.property, out.from, ctx) && ok;
        out.hasFrom = true;
    }
    {
        DecodeContext::Scope scope(ctx, "to");
        ok = DecodeValue(*to, out.property, out.to, ctx) && ok;
    }
    // An omitted "end" is 0, so a tween with just "start" 0.5 is refused. Once the order holds,
    // checking `end` against the upper limit covers `start` too.
    if (out.start < 0 || out.end < out.start) {
        ctx.Error("expected 0 <= start <= end");
        ok = false;
    } else if (out.end > limits::ANIMATION_TIME.max) {
        DecodeContext::Scope scope(ctx, "end");
        ctx.Error("expected " + rules::Describe(limits::ANIMATION_TIME.min, limits::ANIMATION_TIME.max));
        ok = false;
    }
    return ok;
}

// Decoding fills in just targetIndex, since a file names its target by index. The copy carries
// that index over, and the reference codec then sets `target` from it.
void FieldCodec<Tween>::Apply(Tween& member, const Stored& value, const ApplyContext& ctx)
{
    member = value;
    FieldCodec<Ref<SceneObject>>::Apply(member.target, value.targetIndex, ctx);
}

bool FieldCodec<AnimatorState>::Decode(const Json& j, Stored& out, DecodeContext& ctx)
{
    bool ok = ReadObject(j, ctx,
        {
            { "name", Into(out.name, ctx) },
            { "length", Into(out.length, ctx) },
            { "wrap", Into(out.wrap, ctx) },
            { "next", Into(out.next, ctx) },
            { "tweens", Into(out.tweens, ctx) },
        },
        { "name" });
    // Below zero means "to the end of the last tween".
    if (out.length > limits::ANIMATION_TIME.max) {
        DecodeContext::Scope scope(ctx, "length");
        ctx.Error("expected at most " + rules::Number(limits::ANIMATION_TIME.max) + " seconds");
        ok = false;
    }
    return ok;
}

void FieldCodec<AnimatorState>::Apply(AnimatorState& member, const Stored& value, const ApplyContext& ctx)
{
    member = value;
    // The plain copy leaves the tweens' targets unresolved, so the list is applied again through
    // its codec.
    FieldCodec<std::vector<Tween>>::Apply(member.tweens, value.tweens, ctx);
}

// An omitted "from" leaves the member's default "*", so the transition applies in any state.
bool FieldCodec<AnimatorTransition>::Decode(const Json& j, Stored& out, DecodeContext& ctx)
{
    return ReadObject(j, ctx,
        { { "trigger", Into(out.trigger, ctx) }, { "from", Into(out.from, ctx) }, { "to", Into(out.to, ctx) } },
        { "trigger", "to" });
}

bool FieldCodec<AnimatorController>::Decode(const Json& j, Stored& out, DecodeContext& ctx)
{
    bool ok = ReadObject(j, ctx,
        { { "default", Into(out.defaultState, ctx) }, { "states", Into(out.states, ctx) },
            { "transitions", Into(out.transitions, ctx) } },
        { "states" });
    // Names are compared only after a clean read; a state that failed to decode would otherwise
    // cause misleading "no state named" errors.
    if (!ok)
        return false;
    // Reports a name that Find does not know, at a pointer below the controller. Only a
    // transition's "from" may be "*".
    auto check = [&](const std::string& name, const std::string& pointer, bool anyAllowed) {
        if (out.Find(name) >= 0 || (anyAllowed && name == "*"))
            return;
        ctx.ErrorAt(ctx.pointer() + pointer, "no state named \"" + name + "\"");
        ok = false;
    };
    if (out.states.empty()) {
        ctx.Error("an animator needs at least one state");
        return false;
    }
    if (out.defaultState.empty())
        out.defaultState = out.states[0].name;
    else
        check(out.defaultState, "/default", false);
    for (size_t i = 0; i < out.states.size(); ++i) {
        // Find returns the first match, so a repeated name gives a lower index than its own: in
        // Idle, Pulse, Idle the last is at 2 but is found at 0.
        if (out.Find(out.states[i].name) != static_cast<int>(i)) {
            ctx.ErrorAt(ctx.pointer() + "/states/" + std::to_string(i) + "/name", "a second state named \"" + out.states[i].name + "\"");
            ok = false;
        }
        if (!out.states[i].next.empty())
            check(out.states[i].next, "/states/" + std::to_string(i) + "/next", false);
    }
    for (size_t i = 0; i < out.transitions.size(); ++i) {
        check(out.transitions[i].from, "/transitions/" + std::to_string(i) + "/from", true);
        check(out.transitions[i].to, "/transitions/" + std::to_string(i) + "/to", false);
    }
    return ok;
}

void FieldCodec<AnimatorController>::Apply(AnimatorController& member, const Stored& value, const ApplyContext& ctx)
{
    member = value;
    FieldCodec<std::vector<AnimatorState>>::Apply(member.states, value.states, ctx);
}

} // namespace tk::scene
