#pragma once
// Moments kept in a saved file (the preferences, the wallet), as the decimal
// text of their packed form (see DateTime.h).
//
// A text that does not parse or names no representable moment counts as
// absent. It is reported once (a warning naming the key and the text), not
// on every read: the menu reads its timer every frame.

#include <optional>
#include <string>

#include "menus/DateTime.h"

namespace tk {
class KeyValueFile;
}

namespace tk::game {

class StoredTime {
public:
    // Writes `time` under `key` of `file` and flushes the file at once.
    static void Store(KeyValueFile& file, const std::string& key, DateTime time);
    // The moment under `key` of `file`; none when absent, empty or unusable.
    static std::optional<DateTime> Read(const KeyValueFile& file, const std::string& key);
    // Forgets which unusable texts were reported.
    static void ForgetWarnings();
};

} // namespace tk::game
