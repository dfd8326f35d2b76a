/*
 * Expands items of the form {index,width:pattern} in one pass over the format string, where width
 * and pattern are optional and doubled braces stand for one. Each item is split, its argument is
 * turned into text by Apply, padded and appended, and then ChooseParticle may replace what follows
 * it in the format with a Korean particle that suits the value. The first error ends the run: the
 * result then has empty text and the reason in its second member.
 */
#include "platform/l10n/CompositeFormat.h"

#include "platform/l10n/KoreanParticles.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tk {

namespace {

// Succeeds only when the whole text is one number that fits an int. from_chars skips no blanks and
// takes no plus sign, so "{0, 5}" is rejected. After a failure `out` may already have been
// changed, as with "12a", so callers must not use it.
bool ParseInt(std::string_view text, int& out)
{
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Grouped(std::string digits)
{
    // digits: an optional '-' then decimal digits, then maybe a fraction.
    size_t start = digits[0] == '-' ? 1 : 0;
    size_t point = digits.find('.');
    size_t intEnd = point == std::string::npos ? digits.size() : point;
    // Working from the right keeps the positions still to come valid. "-1234567.50" has start 1
    // and intEnd 8: commas go in at 5 and then at 2, giving "-1,234,567.50"; i is then 2 and the
    // loop stops before a comma could follow the sign.
    for (size_t i = intEnd; i > start + 3; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

// Writes `arg` by `pattern`; false when the pattern does not apply to it.
bool Apply(const FormatArg& arg, std::string_view pattern, std::string& out)
{
    if (pattern.empty()) {
        if (auto* i = std::get_if<int64_t>(&arg))
            out = std::to_string(*i);
        else if (auto* d = std::get_if<double>(&arg)) {
            char buffer[64];
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 2.0 as
            // 2.
            std::snprintf(buffer, sizeof buffer, "%.15g", *d);
            out = buffer;
        } else
            out = std::get<std::string>(arg);
        return true;
    }
    // Clearing bit 0x20 makes "n2" and "N2" choose the same case.
    char kind = static_cast<char>(pattern[0] & ~0x20); // upper case
    // Stays -1 when the pattern is a lone letter, which F and N turn into two decimals and D and X
    // into no minimum width.
    int precision = -1;
    if (pattern.size() > 1 && (!ParseInt(pattern.substr(1), precision) || precision > 99))
        return false;
    char buffer[160];
    // Text accepts only the empty pattern handled above.
    if (std::holds_alternative<std::string>(arg))
        return false;
    auto* integer = std::get_if<int64_t>(&arg);
    double real = integer ? static_cast<double>(*integer) : std::get<double>(arg);
    switch (kind) {
    case 'D':
        if (!integer)
            return false;
        // printf's width includes the minus sign, so a negative number gets one more column: D3
        // turns -5 into "-005" and 5 into "005".
        std::snprintf(buffer, sizeof buffer, "%0*lld", std::max(precision, 0) + (*integer < 0 ? 1 : 0),
            static_cast<long long>(*integer));
        break;
    case 'X':
        if (!integer)
            return false;
        // Negative values print as their 64-bit two's complement, so -1 becomes sixteen Fs.
        std::snprintf(buffer, sizeof buffer, "%0*llX", std::max(precision, 0), static_cast<unsigned long long>(*integer));
        break;
    case 'F':
    case 'N':
        if (!std::isfinite(real))
            return false;
        std::snprintf(buffer, sizeof buffer, "%.*f", precision < 0 ? 2 : precision, real);
        out = kind == 'N' ? Grouped(buffer) : std::string(buffer);
        return true;
    default: return false;
    }
    out = buffer;
    return true;
}

FormatResult Fail(std::string why) { return { {}, std::move(why) }; }

} // namespace

FormatResult FormatComposite(std::string_view format, std::span<const FormatArg> args)
{
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                text += '}';
                ++i;
                continue;
            }
            return Fail("a \"}\" at " + std::to_string(i) + " closes nothing (write \"}}\" for a brace)");
        }
        if (c != '{') {
            text += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            text += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos)
            return Fail("the \"{\" at " + std::to_string(i) + " is never closed");
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view pattern;
        // The colon is cut off before the comma is sought, so a comma inside the pattern is not
        // taken for an alignment. "{0,8:N2}" gives pattern "N2", width 8 and index 0.
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            pattern = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int width = 0;
        if (size_t comma = item.find(','); comma != std::string_view::npos) {
            if (!ParseInt(item.substr(comma + 1), width) || width < -999 || width > 999)
                return Fail("bad alignment in \"{" + std::string(format.substr(i + 1, close - i - 1)) + "}\"");
            item = item.substr(0, comma);
        }
        int index = -1;
        if (!ParseInt(item, index) || index < 0)
            return Fail("bad argument index in \"{" + std::string(format.substr(i + 1, close - i - 1)) + "}\"");
        if (static_cast<size_t>(index) >= args.size())
            return Fail("argument " + std::to_string(index) + " is missing (" + std::to_string(args.size())
                + " given)");
        std::string value;
        if (!Apply(args[index], pattern, value))
            return Fail("format \"" + std::string(pattern) + "\" does not apply to argument " + std::to_string(index));
        size_t pad = static_cast<size_t>(std::abs(width));
        // A positive width aligns right and a negative one left: "42" gets three blanks in front
        // for 5 and three behind for -5. Longer values are never cut.
        if (value.size() < pad)
            value = width > 0 ? std::string(pad - value.size(), ' ') + value : value + std::string(pad - value.size(), ' ');
        text += value;
        // The loop's own ++i then steps past the closing brace, or past the particle text when its
        // length is added below.
        i = close;
        if (ParticleChoice particle = ChooseParticle(value, format.substr(close + 1)); particle.length > 0) {
            text += particle.chosen;
            i += particle.length;
        }
    }
    return { std::move(text), {} };
}

} // namespace tk
