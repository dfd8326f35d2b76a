/*
 * Holds the part of the decoder that needs no templates: the rule checks, the field lookup and the
 * readers for single values. A rule answers with a problem text or nothing, and a reader returns
 * false after noting its problem under the field's path. A wrong type is noted rather than thrown,
 * so decoding goes on and one pass can report several fields.
 */
#include "wire/JsonFields.h"

#include <limits>

namespace tk::wire {

size_t CodePointCount(const std::string& utf8)
{
    size_t count = 0;
    // Continuation bytes look like 10xxxxxx, so counting the other bytes counts code points: "é"
    // is C3 A9, two bytes, and counts as 1.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

std::optional<std::string> Length::operator()(const std::string& value) const
{
    size_t n = CodePointCount(value);
    if (n < min || n > max)
        return "must be " + std::to_string(min) + " to " + std::to_string(max) + " characters long";
    return std::nullopt;
}

std::optional<std::string> Range::operator()(int64_t value) const
{
    if (value < min || value > max)
        return "must be between " + std::to_string(min) + " and " + std::to_string(max);
    return std::nullopt;
}

std::optional<std::string> CurrencyCode::operator()(const std::string& value) const
{
    bool ok = value.size() == 2;
    for (char c : value)
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (!ok)
        return "must be a currency code of two upper-case letters or digits";
    return std::nullopt;
}

bool JsonReader::Wrong(const std::string& path, const std::string& problem, FieldErrors& errors)
{
    errors[path].push_back(problem);
    return false;
}

const Json* JsonReader::Find(const char* name) const
{
    auto it = object_.find(name);
    // Answering nullptr for a JSON null makes Required report the field as missing and Optional
    // leave its target as it was.
    if (it == object_.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool JsonReader::ReadValue(const Json& value, const std::string& path, std::string& out, FieldErrors& errors)
{
    if (!value.is_string())
        return Wrong(path, "must be a string", errors);
    out = value.get<std::string>();
    return true;
}

bool JsonReader::ReadValue(const Json& value, const std::string& path, bool& out, FieldErrors& errors)
{
    if (!value.is_boolean())
        return Wrong(path, "must be true or false", errors);
    out = value.get<bool>();
    return true;
}

namespace {

// The integer `value` holds when it is one between `min` and `max`.
template <class T>
bool ReadInteger(const Json& value, T& out)
{
    constexpr int64_t MIN = std::numeric_limits<T>::min();
    constexpr int64_t MAX = std::numeric_limits<T>::max();
    // This test must come first, because is_number_integer() is also true for unsigned values.
    // Read as int64_t, 9223372036854775808 would turn negative and pass as an int64_t field.
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(MAX))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < MIN || v > MAX)
            return false;
        out = static_cast<T>(v);
        return true;
    }
    // A number stored as floating point ends here even when it is whole, so 5.0 is refused.
    return false;
}

template <class T>
std::string IntegerProblem()
{
    return "must be an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to "
        + std::to_string(std::numeric_limits<T>::max());
}

} // namespace

bool JsonReader::ReadValue(const Json& value, const std::string& path, int32_t& out, FieldErrors& errors)
{
    // Wrong runs only when ReadInteger fails, and `out` then keeps its earlier value.
    return ReadInteger(value, out) || Wrong(path, IntegerProblem<int32_t>(), errors);
}

bool JsonReader::ReadValue(const Json& value, const std::string& path, uint32_t& out, FieldErrors& errors)
{
    return ReadInteger(value, out) || Wrong(path, IntegerProblem<uint32_t>(), errors);
}

bool JsonReader::ReadValue(const Json& value, const std::string& path, int64_t& out, FieldErrors& errors)
{
    return ReadInteger(value, out) || Wrong(path, IntegerProblem<int64_t>(), errors);
}

} // namespace tk::wire
