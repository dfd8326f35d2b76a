#pragma once
// The player's preferences: integers and strings under string keys, kept in
// a JSON file in the data directory.
//
// Writes stay in memory until Flush(), which replaces the file atomically
// (see PreferencesFile), so a crash leaves either the old or the new file,
// never a torn one. Nothing is lost to a bad file:
// - a file that cannot be read (permissions, not a regular file) is left as
//   it is and never overwritten; the game runs without saving preferences;
// - a file that does not parse is moved aside with a dated suffix and the
//   store starts empty;
// - a value of another type or out of range drops only its key: the
//   original file is moved aside and the other keys are written back.
// Every such case prints a warning.

#include <map>
#include <string>
#include <variant>

namespace tk {

class Preferences {
public:
    // Opens (or starts) the store in `dataDir`; the directory is created if
    // missing. Returns false when it printed a warning (above).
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
    // write failed or the file at the path was not read. Nothing changed
    // since the file was read or last written: nothing to write, and true.
    static bool Flush();

    // The file read and written: where a link at the usual path points.
    static const std::string& filePath();
    static constexpr const char* FILE_NAME = "preferences.json";

private:
    using Value = std::variant<int, std::string>;
    struct Store {
        std::string path;
        // False when the file at the path was not read: it must survive.
        bool writable = false;
        // True while the values differ from what the file holds.
        bool changed = false;
        std::map<std::string, Value> values;
    };
    static Store& store();
    static void Set(const std::string& key, Value value);
};

} // namespace tk
