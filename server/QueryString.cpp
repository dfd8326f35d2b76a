/*
 * Turns the query part of a request target into a map of decoded names and values, and reads them
 * back as text or as bounded numbers. Of splits on '&' and '=' before Decode runs, so an escaped
 * %26 or %3D stays part of its value.
 */
#include "QueryString.h"

#include <charconv>

namespace tk::server {

namespace {

// The byte of the two hex digits at `at`, or -1.
int EscapedByte(std::string_view text, size_t at)
{
    unsigned value = 0;
    if (at + 2 > text.size())
        return -1;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
    // from_chars stops at the first character that is not a hex digit, so "4G" reads as 4 but ends
    // one short and is refused.
    return error == std::errc() && end == text.data() + at + 2 ? static_cast<int>(value) : -1;
}

} // namespace

std::string QueryString::Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (const int byte = c == '%' ? EscapedByte(text, i + 1) : -1; byte >= 0) {
            out.push_back(static_cast<char>(byte));
            // With the loop's own step this passes the whole escape: "%41b" gives 'A', then goes
            // on at 'b'.
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

QueryString QueryString::Of(std::string_view target)
{
    QueryString query;
    const size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        const size_t equals = pair.find('=');
        // emplace keeps the first value of a repeated name, so a=1&a=2 reads as 1. A name without
        // '=' gets an empty value.
        if (!pair.empty())
            query.values_.emplace(Decode(pair.substr(0, equals)),
                equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1)));
        if (end == std::string_view::npos)
            break;
        rest = rest.substr(end + 1);
    }
    return query;
}

std::optional<std::string> QueryString::Get(const std::string& name) const
{
    auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

bool QueryString::Number(const std::string& name, long long low, long long high, long long& value) const
{
    auto text = Get(name);
    if (!text)
        return true;
    long long read = 0;
    // Trailing text such as "20x", an empty value and a number too big for long long all fail the
    // check below.
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), read);
    if (error != std::errc() || end != text->data() + text->size() || read < low || read > high)
        return false;
    // Written only after the checks, so a refused value leaves the caller's default untouched.
    value = read;
    return true;
}

} // namespace tk::server
