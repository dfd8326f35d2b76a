#pragma once
// Composite format strings as the phrase tables write them: "{0}", "{1:D2}",
// "{0,5}" (right-aligned in 5), "{0,-5}" (left), "{{" and "}}" for literal
// braces. Format strings: D<n> (integers, at least n digits), N<n> (thousands
// separators, n decimals), F<n> (n decimals), X<n> (hexadecimal); none writes
// the value as it is. A Korean particle pair written after an item, as in
// "{0}을(를)", becomes the one form the item's text takes (KoreanParticles.h).
//
// A broken format (an unclosed brace, a stray "}", a bad index or format
// string) or an index past the arguments never throws: the result says what
// is wrong and its text is empty.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tk {

using FormatArg = std::variant<int64_t, double, std::string>;

struct FormatResult {
    std::string text;
    std::string error; // empty when the format applied
    bool ok() const { return error.empty(); }
};

FormatResult FormatComposite(std::string_view format, std::span<const FormatArg> args);

template<typename... Args>
FormatResult Format(std::string_view format, const Args&... args)
{
    auto arg = []<typename A>(const A& value) -> FormatArg {
        if constexpr (std::is_integral_v<A>)
            return static_cast<int64_t>(value);
        else if constexpr (std::is_floating_point_v<A>)
            return static_cast<double>(value);
        else
            return std::string(value);
    };
    const FormatArg list[] = { arg(args)..., FormatArg {} };
    return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

} // namespace tk
