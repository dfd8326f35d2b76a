/*
 * Normalizes names with ICU to compare and to judge them. Problem checks length and code points on
 * the NFC form, then uses Key to see whether anything comparable is left.
 */
#include "DisplayNames.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tk::server {

namespace {

// Takes the getter of the normalizer, so both forms share one failure rule: the text comes back
// unnormalized.
icu::UnicodeString Normalized(const std::string& name, const icu::Normalizer2* (*instance)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString out = normalizer->normalize(text, status);
    return U_FAILURE(status) ? text : out;
}

} // namespace

std::string DisplayNames::Key(const std::string& name)
{
    std::string key;
    Normalized(name, &icu::Normalizer2::getNFKCCasefoldInstance).toUTF8String(key);
    return key;
}

std::optional<std::string> DisplayNames::Problem(const std::string& name, int minLength, int maxLength)
{
    icu::UnicodeString composed = Normalized(name, &icu::Normalizer2::getNFCInstance);
    int length = composed.countChar32();
    if (length < minLength || length > maxLength)
        return "must be " + std::to_string(minLength) + " to " + std::to_string(maxLength) + " characters long";
    // Steps by code point, so a character stored as a surrogate pair is read once, whole.
    for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
        UChar32 c = composed.char32At(i);
        // Control and invisible format characters would let two names look
        // alike; u_iscntrl covers both.
        if (u_iscntrl(c) || U_IS_SURROGATE(c) || u_charType(c) == U_UNASSIGNED)
            return "must not contain control, invisible or unassigned characters";
    }
    // NFKC case folding removes default-ignorable characters, so a lone Hangul filler (U+3164)
    // passes the loop but has an empty key.
    if (Key(name).empty())
        return "must contain a visible character";
    return std::nullopt;
}

} // namespace tk::server
