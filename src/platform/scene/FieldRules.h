/*
 * Both tests pick their behaviour at compile time: ForEachNumber hands numbers to a visitor and
 * recurses into lists, while IsAbsent decides whether a value counts as missing. Absence is chosen
 * by the member's type, not the stored one, because a Ref is stored as a plain int and only the
 * member type tells "no target" from a number.
 */
#pragma once
// The value tests behind FieldDeclaration's rules, by stored field type.

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace tk::scene::rules {

// Calls `visit` with each number of a value, in the value's own type.
template<typename S, typename F>
void ForEachNumber(const S& value, F&& visit)
{
    if constexpr (std::is_arithmetic_v<S>) {
        visit(value);
    } else if constexpr (std::is_same_v<S, Vec2>) {
        visit(value.x);
        visit(value.y);
    } else if constexpr (std::is_same_v<S, Vec3>) {
        visit(value.x);
        visit(value.y);
        visit(value.z);
    } else {
        for (auto& element : value)
            ForEachNumber(element, visit);
    }
}


template<typename Member>
struct Absence;

template<typename T>
struct Absence<Ref<T>> {
    static bool Of(int index) { return index < 0; }
};

template<>
struct Absence<const Template*> {
    static bool Of(const Template* t) { return t == nullptr; }
};

template<>
struct Absence<std::string> {
    static bool Of(const std::string& s) { return s.empty(); }
};

template<typename T>
struct Absence<std::vector<T>> {
    template<typename Stored>
    static bool Of(const Stored& list)
    {
        // An empty list is absent, and so is one with a single absent element: for a list of Refs,
        // {0, -1, 2} is absent and {0, 1, 2} is not.
        if (list.empty())
            return true;
        for (auto& element : list)
            if (Absence<T>::Of(element))
                return true;
        return false;
    }
};

template<typename Member, typename Stored>
bool IsAbsent(const Stored& value)
{
    return Absence<Member>::Of(value);
}

} // namespace tk::scene::rules
