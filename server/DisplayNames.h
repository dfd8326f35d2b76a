#pragma once
// Display names: what may be one, and the key two names are compared by.
//
// Two names are the same name when they are equal after Unicode NFKC case
// folding, so "Minji", "MINJI" and a full-width "ＭＩＮＪＩ" are one name, and
// a Hangul syllable equals its decomposed jamo.

#include <optional>
#include <string>

namespace tk::server {

class DisplayNames {
public:
    // The comparison key of a valid UTF-8 name.
    static std::string Key(const std::string& name);
    // What is wrong with `name` as a display name, or nothing. Lengths count
    // code points of the composed (NFC) form.
    static std::optional<std::string> Problem(const std::string& name, int minLength, int maxLength);
};

} // namespace tk::server
