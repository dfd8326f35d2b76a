#include "platform/prefs/Preferences.h"

#include <climits>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/prefs/PreferencesFile.h"

namespace tk {

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, std::variant<int, std::string>>;

// Keeps the strings and the integers that fit an int; returns the other
// keys, each with what was wrong with it.
std::vector<std::string> KeepValues(const nlohmann::json& doc, Values& values)
{
    std::vector<std::string> dropped;
    for (auto& [key, value] : doc.items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_number_unsigned() && value.get<uint64_t>() <= INT_MAX)
            values[key] = static_cast<int>(value.get<uint64_t>());
        else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= INT_MIN
            && value.get<int64_t>() <= INT_MAX)
            values[key] = static_cast<int>(value.get<int64_t>());
        else if (value.is_number_integer())
            dropped.push_back("\"" + key + "\" (out of range)");
        else
            dropped.push_back("\"" + key + "\" (a " + std::string(value.type_name()) + ", not an integer or a string)");
    }
    return dropped;
}

} // namespace

Preferences::Store& Preferences::store()
{
    static Store s;
    return s;
}

const std::string& Preferences::filePath() { return store().path; }

bool Preferences::Open(const std::string& dataDir)
{
    Store& s = store();
    s.values.clear();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    PreferencesFile file((fs::path(dataDir) / FILE_NAME).string());
    s.path = file.path();
    s.writable = true;
    s.changed = true; // until the file is read as it is
    file.RemoveStaleTemporaries();

    std::string text, why;
    switch (file.Read(text, why)) {
    case PreferencesFile::ReadResult::Absent:
        return true; // no preferences yet
    case PreferencesFile::ReadResult::Unreadable:
        s.writable = false;
        std::fprintf(stderr,
            "warning: cannot read the preferences %s (%s); left it as it is, and this session's changes will not be "
            "saved\n",
            s.path.c_str(), why.c_str());
        return false;
    case PreferencesFile::ReadResult::Read:
        break;
    }

    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> dropped;
    if (doc.is_object())
        dropped = KeepValues(doc, s.values);
    if (doc.is_object() && dropped.empty()) {
        s.changed = false;
        return true;
    }

    std::string aside = file.MoveAside(why);
    if (aside.empty()) {
        // The original could not be kept aside: never write over it.
        s.writable = false;
        std::fprintf(stderr, "warning: the preferences %s are damaged and cannot be moved aside (%s); left them as "
                             "they are, and this session's changes will not be saved\n",
            s.path.c_str(), why.c_str());
        return false;
    }
    if (!doc.is_object()) {
        std::fprintf(stderr, "warning: %s is no valid preferences file; kept it as %s and started with empty preferences\n",
            s.path.c_str(), aside.c_str());
        return false;
    }
    for (auto& key : dropped)
        std::fprintf(stderr, "warning: %s: dropped the preference %s; kept the original as %s\n", s.path.c_str(),
            key.c_str(), aside.c_str());
    Flush(); // the kept keys go straight back where they were
    return false;
}

void Preferences::Close()
{
    store().values.clear();
    store().path.clear();
    store().writable = false;
}

int Preferences::GetInt(const std::string& key, int defaultValue)
{
    auto& values = store().values;
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    if (auto* number = std::get_if<int>(&it->second))
        return *number;
    return defaultValue;
}

void Preferences::Set(const std::string& key, Value value)
{
    Store& s = store();
    auto [it, added] = s.values.try_emplace(key, value);
    if (!added && it->second == value)
        return;
    it->second = std::move(value);
    s.changed = true;
}

void Preferences::SetInt(const std::string& key, int value) { Set(key, value); }

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue)
{
    auto& values = store().values;
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    if (auto* text = std::get_if<std::string>(&it->second))
        return *text;
    return defaultValue;
}

void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Preferences::HasKey(const std::string& key) { return store().values.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key)
{
    if (store().values.erase(key) != 0)
        store().changed = true;
}

void Preferences::DeleteAll()
{
    if (!store().values.empty())
        store().changed = true;
    store().values.clear();
}

bool Preferences::Flush()
{
    Store& s = store();
    if (s.path.empty() || !s.writable)
        return false;
    if (!s.changed)
        return true;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : s.values)
        std::visit([&](auto& v) { doc[key] = v; }, value);
    std::string why;
    if (!PreferencesFile(s.path).Replace(doc.dump(2) + "\n", why)) {
        std::fprintf(stderr, "warning: cannot write preferences to %s: %s\n", s.path.c_str(), why.c_str());
        return false;
    }
    s.changed = false;
    return true;
}

} // namespace tk
