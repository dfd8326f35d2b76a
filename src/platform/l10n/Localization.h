#pragma once
// The phrase table of the current language: assets/l10n/<language>.json, an
// object of phrase name to text. Korean is the default. A phrase that the
// table lacks reads as empty text, which is what the screens expect.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class Localization {
public:
    static constexpr const char* DEFAULT_LANGUAGE = "ko";
    static const std::vector<std::string>& Languages();

    // Reads `directory`/<language>.json into the current table. On failure
    // the table is left as it was and the errors name the file and the JSON
    // pointer of each fault.
    static std::vector<std::string> Load(const std::string& directory, const std::string& language);

    // The text of `phrase` in the current language, or empty.
    static const std::string& Get(std::string_view phrase);
    static bool Has(std::string_view phrase);
    static const std::string& language() { return state_.language; }

    // Replaces the table (tests, tools).
    static void Set(std::string language, std::map<std::string, std::string, std::less<>> phrases);

private:
    struct State {
        std::string language;
        std::map<std::string, std::string, std::less<>> phrases;
    };
    static State state_;
};

} // namespace tk
