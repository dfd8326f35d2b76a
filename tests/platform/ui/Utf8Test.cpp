/*
 * Feeds a table of byte strings, well-formed and malformed, to DecodeUtf8 and compares the
 * resulting code points.
 */
#include <gtest/gtest.h>

#include "platform/ui/Utf8.h"

namespace tk::test {
namespace {

TEST(Utf8Test, DecodesCodePointsAndReplacesEachMalformedByte)
{
    // Decoding resumes one byte after a fault: in "\xE2\x28\xA1" the middle byte is a valid '('
    // and survives between two replacements.
    struct Case {
        std::string text;
        std::u32string expected;
    } cases[] = {
        { "", U"" },
        { "Ab1", U"Ab1" },
        { "한글", U"\uD55C\uAE00" },
        { "\xF0\x9F\x98\x80", U"\U0001F600" },
        { "a\xFFz", U"a\uFFFDz" },                   // not a lead byte
        { "\xED\x95", U"\uFFFD\uFFFD" },             // cut short
        { "\xC0\xAF", U"\uFFFD\uFFFD" },             // overlong '/'
        { "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD" },   // a surrogate
        { "\xE2\x28\xA1", U"\uFFFD(\uFFFD" },        // bad continuation
    };
    for (auto& c : cases)
        EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

} // namespace
} // namespace tk::test
