#pragma once
// KeyValueFile: integers and strings under string keys, kept in one JSON
// file of the data directory (the preferences, the wallet).
//
// Writes stay in memory until Flush(), which replaces the file atomically
// (see PreferencesFile), so a crash leaves either the old or the new file,
// never a torn one. Nothing is lost to a bad file:
// - a file that cannot be read (permissions, not a regular file, too big)
//   is left as it is and never overwritten: nothing is saved in it that
//   session;
// - a file that does not parse is moved aside with a dated suffix and the
//   store starts empty;
// - a value of another type or out of range drops only its key: the
//   original file is moved aside and the other keys are written back.
// Every such case prints a warning. A file that cannot be saved (left
// alone, or a write that failed) is also told once a session in the window
// and on stderr: "settings cannot be saved" (see SaveNotice).

#include <map>
#include <string>
#include <variant>

namespace tk {

class KeyValueFile {
public:
    // `what` names the file in the warnings ("preferences").
    explicit KeyValueFile(std::string what);

    // Opens (or starts) `fileName` in `dataDir`; the directory is created if
    // missing. Returns false when it printed a warning (above).
    bool Open(const std::string& dataDir, const std::string& fileName);
    // Closes the store without flushing.
    void Close();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes to storage; returns false (store unchanged in memory) if the
    // write failed or the file at the path was not read. Nothing changed
    // since the file was read or last written: nothing to write, and true.
    bool Flush();

    // Moves `key` here from `older`, the store that held it before this one
    // existed, when this one does not hold it yet (when it does, the copy
    // in `older` is an old one and is removed). The key leaves `older` only
    // once it is on disk here, so that a crash never loses it nor leaves it
    // to be used twice. A file found damaged at open takes nothing over and
    // removes nothing. Returns false when it could not be written here: the
    // value then stays in `older` and is used from here in memory.
    bool TakeOver(KeyValueFile& older, const std::string& key);

    // The file read and written: where a link at the usual path points.
    const std::string& path() const { return path_; }

private:
    using Value = std::variant<int, std::string>;
    void Set(const std::string& key, Value value);
    // Prints `warning` (the first of the session only) and tells the
    // player; returns false.
    bool CannotSave(const std::string& warning);

    std::string what_;
    std::string path_;
    // False when the file at the path was not read: it must survive.
    bool writable_ = false;
    // True while the values differ from what the file holds.
    bool changed_ = false;
    // True when the file read at open was damaged (moved aside, or values
    // dropped).
    bool foundDamaged_ = false;
    // The first failed write of the session is told; the others are not.
    bool failureTold_ = false;
    std::map<std::string, Value> values_;
};

} // namespace tk
