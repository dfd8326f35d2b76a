/*
 * Keeps a typed map in memory and mirrors it to one JSON file through PreferencesFile. Open()
 * fills the map and sets the flags that the rest relies on: `writable_` decides whether Flush()
 * may replace the file, and `changed_` whether it needs to. Setters and deletes touch only the map
 * and `changed_`, so a change reaches the disk at the next Flush(). Failed saves go through
 * CannotSave(), which limits the warnings and passes the news on to SaveNotice.
 */
#include "platform/prefs/KeyValueFile.h"

#include <climits>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/prefs/PreferencesFile.h"
#include "platform/prefs/SaveNotice.h"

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
        // The parser stores non-negative integers as unsigned and negative ones as signed, hence
        // two range checks. 2147483647 is kept, while 2147483648 fails both and is dropped as out
        // of range. A fraction such as 1.5 is no integer and reaches the last branch.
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

KeyValueFile::KeyValueFile(std::string what)
    : what_(std::move(what))
{
}

bool KeyValueFile::CannotSave(const std::string& warning)
{
    // The flag belongs to this store and is reset by Open(); SaveNotice keeps its own across all
    // stores.
    if (!failureTold_)
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    failureTold_ = true;
    SaveNotice::Tell();
    return false;
}

bool KeyValueFile::Open(const std::string& dataDir, const std::string& fileName)
{
    values_.clear();
    failureTold_ = false;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    PreferencesFile file((fs::path(dataDir) / fileName).string());
    path_ = file.path();
    writable_ = true;
    changed_ = true; // until the file is read as it is
    foundDamaged_ = false;
    file.RemoveStaleTemporaries();

    std::string text, why;
    switch (file.Read(text, why)) {
    case PreferencesFile::ReadResult::Absent:
        // Nothing saved yet, and nothing to write until a value is set: the
        // file appears with the first value.
        changed_ = false;
        return true;
    case PreferencesFile::ReadResult::Unreadable:
        // `changed_` stays true here, so each later Flush() reports a failed save even if no value
        // was set.
        writable_ = false;
        return CannotSave("cannot read the " + what_ + " " + path_ + " (" + why
            + "); left it as it is, and this session's changes will not be saved");
    case PreferencesFile::ReadResult::Read:
        break;
    }

    // With exceptions off, a syntax error yields a discarded value, which is not an object. Valid
    // JSON with another root, such as an array, therefore takes the same path as broken text.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> dropped;
    if (doc.is_object())
        dropped = KeepValues(doc, values_);
    if (doc.is_object() && dropped.empty()) {
        changed_ = false;
        return true;
    }

    foundDamaged_ = true;
    // Must come before any Flush(), which would replace the damaged original.
    std::string aside = file.MoveAside(why);
    if (aside.empty()) {
        // The original could not be kept aside: never write over it.
        writable_ = false;
        return CannotSave("the " + what_ + " file " + path_ + " is damaged and cannot be moved aside (" + why
            + "); left it as it is, and this session's changes will not be saved");
    }
    // `changed_` is still true, so the next Flush() writes an empty object even if nothing has
    // been set.
    if (!doc.is_object()) {
        std::fprintf(stderr, "warning: %s is no valid %s file; kept it as %s and started with it empty\n", path_.c_str(),
            what_.c_str(), aside.c_str());
        return false;
    }
    for (auto& key : dropped)
        std::fprintf(stderr, "warning: %s: dropped the value %s; kept the original as %s\n", path_.c_str(), key.c_str(),
            aside.c_str());
    Flush(); // the kept keys go straight back where they were
    return false;
}

void KeyValueFile::Close()
{
    // Unflushed changes are dropped. The empty `path_` makes Flush() return false until the next
    // Open().
    values_.clear();
    path_.clear();
    writable_ = false;
    foundDamaged_ = false;
}

int KeyValueFile::GetInt(const std::string& key, int defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    // No conversion takes place: a key holding the string "5" gives the default, not 5.
    if (auto* number = std::get_if<int>(&it->second))
        return *number;
    return defaultValue;
}

void KeyValueFile::Set(const std::string& key, Value value)
{
    // An equal value leaves `changed_` alone, which spares Flush() a write. Variants of different
    // types are never equal, so setting "1" over the integer 1 counts as a change.
    auto [it, added] = values_.try_emplace(key, value);
    if (!added && it->second == value)
        return;
    it->second = std::move(value);
    changed_ = true;
}

void KeyValueFile::SetInt(const std::string& key, int value) { Set(key, value); }

std::string KeyValueFile::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (auto* text = std::get_if<std::string>(&it->second))
        return *text;
    return defaultValue;
}

void KeyValueFile::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool KeyValueFile::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueFile::DeleteKey(const std::string& key)
{
    if (values_.erase(key) != 0)
        changed_ = true;
}

void KeyValueFile::DeleteAll()
{
    if (!values_.empty())
        changed_ = true;
    values_.clear();
}

bool KeyValueFile::Flush()
{
    if (path_.empty())
        return false;
    if (!writable_) {
        // Changes that cannot be kept are a failed save too.
        if (changed_)
            SaveNotice::Tell();
        return false;
    }
    if (!changed_)
        return true;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_)
        std::visit([&](auto& v) { doc[key] = v; }, value);
    std::string why;
    // On failure `changed_` stays true, so the next Flush() tries again with the same values.
    if (!PreferencesFile(path_).Replace(doc.dump(2) + "\n", why))
        return CannotSave("cannot write the " + what_ + " to " + path_ + ": " + why);
    changed_ = false;
    return true;
}

bool KeyValueFile::TakeOver(KeyValueFile& older, const std::string& key)
{
    if (foundDamaged_ || !older.HasKey(key))
        return true;
    if (HasKey(key)) {
        // Taken over before; `older` could not be written then.
        older.DeleteKey(key);
        older.Flush();
        return true;
    }
    // The order protects the value: write it here, then delete it there. If the game dies between
    // the two flushes, both files hold, say, 5; the next call finds the key here and only deletes
    // the older copy, so the 5 is not counted twice.
    Set(key, older.values_.at(key));
    if (!Flush())
        return false;
    older.DeleteKey(key);
    older.Flush();
    return true;
}

} // namespace tk
