/*
 * Saves moments as text and reads them back, remembering for each key the last unusable text, so
 * that repeated reads do not repeat the warning.
 */
#include "menus/StoredTime.h"

#include <cstdio>
#include <map>

#include "platform/prefs/KeyValueFile.h"

namespace tk::game {

namespace {
// The unusable text last reported for each key.
std::map<std::string, std::string>& Reported()
{
    static std::map<std::string, std::string> reported;
    return reported;
}
} // namespace

void StoredTime::Store(KeyValueFile& file, const std::string& key, DateTime time)
{
    file.SetString(key, time.ToStoredText());
    file.Flush();
}

std::optional<DateTime> StoredTime::Read(const KeyValueFile& file, const std::string& key)
{
    // The empty default makes an absent key and an empty text the same case, and neither is
    // reported.
    std::string text = file.GetString(key, "");
    if (text.empty())
        return std::nullopt;
    std::string why;
    auto time = DateTime::FromStoredText(text, why);
    if (!time) {
        // For one key, reading "abc", "abc", "xyz" warns, stays quiet, then warns again, because
        // only the latest bad text is remembered.
        auto [at, added] = Reported().try_emplace(key, text);
        if (added || at->second != text) {
            at->second = text;
            // Shown short and printable: the text may be anything.
            std::string shown = text.substr(0, 40);
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // replaced as well.
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    c = '?';
            std::fprintf(stderr, "warning: the preference %s holds \"%s\", %s; taken as not set\n", key.c_str(),
                shown.c_str(), why.c_str());
        }
    }
    return time;
}

void StoredTime::ForgetWarnings() { Reported().clear(); }

} // namespace tk::game
