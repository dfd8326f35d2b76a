#pragma once
// The player's preferences: integers and strings under string keys, kept in
// a JSON file in the data directory.
//
// Writes stay in memory until Flush(), which writes a temporary file, syncs
// it and renames it over the old one, so a crash leaves either the old or the
// new file, never a torn one. A file that does not parse is moved aside with a
// dated suffix, a warning is printed, and the game starts with empty
// preferences.

#include <map>
#include <string>
#include <variant>

namespace tk {

class Preferences {
public:
    // Opens (or starts) the store in `dataDir`; the directory is created if
    // missing. Returns false, with a warning printed, if it cannot be read;
    // the store then starts empty.
    static bool Open(const std::string& dataDir);
    // Closes the store without flushing.
    static void Close();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes to storage; returns false (store unchanged in memory) if the
    // write failed.
    static bool Flush();

    static const std::string& filePath();
    static constexpr const char* FILE_NAME = "preferences.json";

private:
    using Value = std::variant<int, std::string>;
    struct Store {
        std::string path;
        std::map<std::string, Value> values;
    };
    static Store& store();
};

} // namespace tk
