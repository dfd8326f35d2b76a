/*
 * Keeps one process-wide phrase table, which Load fills from a JSON file and Get and Has search.
 * Load gathers its faults first and hands the finished map to Set only when there are none. Until
 * then the table is empty under the default language.
 */
#include "platform/l10n/Localization.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace tk {

Localization::State Localization::state_ { Localization::DEFAULT_LANGUAGE, {} };

const std::vector<std::string>& Localization::Languages()
{
    static const std::vector<std::string> languages { "ko", "en" };
    return languages;
}

std::vector<std::string> Localization::Load(const std::string& directory, const std::string& language)
{
    const std::string path = directory + "/" + language + ".json";
    auto& known = Languages();
    if (std::find(known.begin(), known.end(), language) == known.end())
        return { path + ": unknown language \"" + language + "\" (ko or en)" };
    std::ifstream in(path);
    if (!in)
        return { path + ": cannot open the phrase table" };
    // With exceptions turned off, bad syntax gives a discarded value, which has to be tested
    // before it is used.
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded())
        return { path + ": not valid JSON" };
    if (!root.is_object())
        return { path + ": /: expected an object of phrase names to texts" };
    std::vector<std::string> errors;
    std::map<std::string, std::string, std::less<>> phrases;
    for (auto& [name, text] : root.items()) {
        // A bad entry does not end the loop, so one load reports all non-string texts.
        if (!text.is_string())
            errors.push_back(path + ": /" + name + ": expected a string");
        else
            phrases.emplace(name, text.get<std::string>());
    }
    if (errors.empty())
        Set(language, std::move(phrases));
    return errors;
}

const std::string& Localization::Get(std::string_view phrase)
{
    // The reference returned for a missing phrase needs an object that outlives the call. A
    // reference to a found text dangles once Set replaces the map.
    static const std::string none;
    auto it = state_.phrases.find(phrase);
    return it == state_.phrases.end() ? none : it->second;
}

bool Localization::Has(std::string_view phrase) { return state_.phrases.find(phrase) != state_.phrases.end(); }

void Localization::Set(std::string language, std::map<std::string, std::string, std::less<>> phrases)
{
    state_.language = std::move(language);
    state_.phrases = std::move(phrases);
}

} // namespace tk
