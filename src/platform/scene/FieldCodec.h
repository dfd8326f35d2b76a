#pragma once
// How a field of a component is read from the scene description.
//
// FieldCodec<T> turns the JSON of a field into a stored value once, at load
// time (reporting errors through the DecodeContext), and applies the stored
// value to a component's member each time an object is built from it, so
// cloning a template never looks at JSON again.
//
// Other parts of the game add codecs for their own field types by
// specialising FieldCodec (Stored, Decode, Apply).

#include <climits>
#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Ref.h"
#include "platform/math/Conventions.h"
#include "platform/scene/DecodeContext.h"
#include "platform/scene/ValueLimits.h"

namespace tk {
class Template;
}

namespace tk::scene {

using Json = nlohmann::json;

template<typename T, typename Enable = void>
struct FieldCodec; // no codec: the field type cannot be set from a scene file

// Names of an enumeration's values, for fields that accept them as strings.
// Specialise with: static constexpr std::pair<const char*, int> values[] = {...};
template<typename E>
struct EnumNames;

// ---- plain values

template<>
struct FieldCodec<bool> {
    using Stored = bool;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        if (!j.is_boolean()) {
            ctx.Error("expected true or false");
            return false;
        }
        out = j.get<bool>();
        return true;
    }
    static void Apply(bool& member, const Stored& value, const ApplyContext&) { member = value; }
};

// Whole numbers and reals are checked against what the member can hold: an
// integer beyond 32 bits or a real beyond float range is an error, never a
// truncated or infinite value.
bool DecodeInt(const Json& j, int& out, DecodeContext& ctx);
bool DecodeFloat(const Json& j, float& out, DecodeContext& ctx);

template<>
struct FieldCodec<int> {
    using Stored = int;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx) { return DecodeInt(j, out, ctx); }
    static void Apply(int& member, const Stored& value, const ApplyContext&) { member = value; }
};

template<>
struct FieldCodec<float> {
    using Stored = float;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx) { return DecodeFloat(j, out, ctx); }
    static void Apply(float& member, const Stored& value, const ApplyContext&) { member = value; }
};

template<>
struct FieldCodec<std::string> {
    using Stored = std::string;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        if (!j.is_string()) {
            ctx.Error("expected a string");
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static void Apply(std::string& member, const Stored& value, const ApplyContext&) { member = value; }
};

bool DecodeFloats(const Json& j, float* out, size_t count, DecodeContext& ctx);

template<>
struct FieldCodec<Vec2> {
    using Stored = Vec2;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx) { return DecodeFloats(j, &out.x, 2, ctx); }
    static void Apply(Vec2& member, const Stored& value, const ApplyContext&) { member = value; }
};

template<>
struct FieldCodec<Vec3> {
    using Stored = Vec3;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx) { return DecodeFloats(j, &out.x, 3, ctx); }
    static void Apply(Vec3& member, const Stored& value, const ApplyContext&) { member = value; }
};

// A rotation is written as Euler degrees (within limits::ROTATION).
template<>
struct FieldCodec<Quat> {
    using Stored = Quat;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        Vec3 euler;
        if (!DecodeFloats(j, &euler.x, 3, ctx) || !CheckRange(&euler.x, 3, limits::ROTATION, ctx))
            return false;
        out = math::FromEuler(euler);
        return true;
    }
    static void Apply(Quat& member, const Stored& value, const ApplyContext&) { member = value; }
};

// A colour is "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1
// (limits::CHANNEL).
template<>
struct FieldCodec<Color> {
    using Stored = Color;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx);
    static void Apply(Color& member, const Stored& value, const ApplyContext&) { member = value; }
};

// A layer mask is a list of layer names, or an integer bit mask.
template<>
struct FieldCodec<LayerMask> {
    using Stored = LayerMask;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx);
    static void Apply(LayerMask& member, const Stored& value, const ApplyContext&) { member = value; }
};

// Enumerations: a name listed in EnumNames<E>, or the integer of a listed
// value. EnumNames<E> is the one list of an enumeration's values (the scene
// loader and the user interface both read it); an enumeration whose values
// combine as bit flags says so with `static constexpr bool FLAGS = true;`
// and then takes any integer made of listed bits.
template<typename E>
bool IsListedEnumValue(long long value)
{
    if constexpr (requires { EnumNames<E>::FLAGS; }) {
        unsigned long long known = 0;
        for (auto& entry : EnumNames<E>::values)
            known |= static_cast<unsigned long long>(entry.second);
        return value >= 0 && (static_cast<unsigned long long>(value) & ~known) == 0;
    } else {
        for (auto& entry : EnumNames<E>::values)
            if (static_cast<long long>(entry.second) == value)
                return true;
        return false;
    }
}

template<typename E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static_assert(requires { EnumNames<E>::values; }, "an enumeration field needs EnumNames<E>");
    using Stored = E;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) {
                ctx.Error("not a value of this enumeration");
                return false;
            }
            long long value = j.get<long long>();
            if (!IsListedEnumValue<E>(value)) {
                ctx.Error("not a value of this enumeration: " + std::to_string(value));
                return false;
            }
            out = static_cast<E>(value);
            return true;
        }
        if (j.is_string()) {
            for (auto& [name, value] : EnumNames<E>::values)
                if (j.get_ref<const std::string&>() == name) {
                    out = static_cast<E>(value);
                    return true;
                }
            ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
            return false;
        }
        ctx.Error("expected an enumeration value");
        return false;
    }
    static void Apply(E& member, const Stored& value, const ApplyContext&) { member = value; }
};

// ---- references to objects of the same file: {"ref": "id"}

// Decodes {"ref": id}; gives the description index of the target, or -1
// (with an error) when the id names nothing in this file.
int DecodeRefIndex(const Json& j, DecodeContext& ctx, const ObjectDesc** target);
// Whether the described object carries a component for which `matches` holds.
bool DescHasComponent(const ObjectDesc& desc, bool (*matches)(const Component&));
SceneObject* ResolveObject(int index, const ApplyContext& ctx);

template<typename T>
struct RefTarget {
    static bool Matches(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
};

template<typename T>
struct FieldCodec<Ref<T>> {
    using Stored = int; // description index, -1 for none
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        if (j.is_null()) {
            out = -1;
            return true;
        }
        const ObjectDesc* target = nullptr;
        out = DecodeRefIndex(j, ctx, &target);
        if (out < 0)
            return false;
        if constexpr (std::derived_from<T, Component>) {
            if (!DescHasComponent(*target, &RefTarget<T>::Matches)) {
                ctx.Error("the referenced object has no component of the required type");
                return false;
            }
        }
        return true;
    }
    static void Apply(Ref<T>& member, const Stored& index, const ApplyContext& ctx)
    {
        SceneObject* object = ResolveObject(index, ctx);
        if (!object) {
            member = nullptr;
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            member = object;
        } else if constexpr (std::is_same_v<T, Transform>) {
            member = &object->transform();
        } else {
            member = object->GetComponent<T>();
        }
    }
};

// ---- templates: {"template": "name"}

const Template* DecodeTemplate(const Json& j, DecodeContext& ctx);

template<>
struct FieldCodec<const Template*> {
    using Stored = const Template*;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        out = DecodeTemplate(j, ctx);
        return out != nullptr;
    }
    static void Apply(const Template*& member, const Stored& value, const ApplyContext&) { member = value; }
};

// ---- lists

template<typename T>
struct FieldCodec<std::vector<T>> {
    using Element = FieldCodec<T>;
    using Stored = std::vector<typename Element::Stored>;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx)
    {
        if (!j.is_array()) {
            ctx.Error("expected an array");
            return false;
        }
        bool ok = true;
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            DecodeContext::Scope scope(ctx, i);
            ok = Element::Decode(j[i], out[i], ctx) && ok;
        }
        return ok;
    }
    static void Apply(std::vector<T>& member, const Stored& values, const ApplyContext& ctx)
    {
        member.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                Element::Apply(b, values[i], ctx);
                member[i] = b;
            } else {
                Element::Apply(member[i], values[i], ctx);
            }
        }
    }
};

} // namespace tk::scene
