#pragma once
// PreferencesFile: the file system side of the preferences. It reads only a
// regular file, never blocks on a FIFO or a device at the path, keeps a bad
// file aside under a name no other aside file has, and replaces the file
// atomically through a temporary that it creates exclusively and never
// through a link. A preferences path that is a symbolic link is read and
// replaced where the link points.

#include <string>

namespace tk {

class PreferencesFile {
public:
    enum class ReadResult {
        Absent,     // nothing at the path: a first start
        Read,       // `text` holds the whole file
        Unreadable, // something is there that cannot be read: leave it be
    };

    // Largest file read; a bigger one is no preferences file of ours.
    static constexpr size_t MAX_BYTES = 1 << 20;

    // `path` as given; symbolic links at it are resolved here, once.
    explicit PreferencesFile(const std::string& path);

    // The file actually read and replaced (the link's target for a link).
    const std::string& path() const { return path_; }

    // `why` says what went wrong for Unreadable.
    ReadResult Read(std::string& text, std::string& why) const;
    // Renames the file to `<path>.corrupt-<UTC date>[-n]`, never over an
    // existing file. Returns the new name, or "" with `why` set.
    std::string MoveAside(std::string& why) const;
    // Writes `text` to a fresh temporary beside the file, syncs it and
    // renames it over the file. Returns false with `why` set.
    bool Replace(const std::string& text, std::string& why) const;
    // Removes temporaries that an earlier process left behind (a crash
    // between create and rename).
    void RemoveStaleTemporaries() const;

private:
    std::string path_;
};

} // namespace tk
