#pragma once
// The data folder belongs to one running game. Claiming it:
// - creates it when missing, with mode 0700 (and any missing parents, the
//   same), and never changes the mode of a folder that already exists;
// - refuses a folder that holds anything but the game's own files: the
//   names given, what the game writes beside them (temporaries, kept-aside
//   copies, a database's journals) and the lock file;
// - takes an exclusive lock on the lock file in it, which the system
//   releases when the process ends however it ends; a folder locked by
//   another game is refused.
// A refused folder is left exactly as it was found.

#include <memory>
#include <string>
#include <vector>

namespace tk {

class DataFolder {
public:
    static constexpr const char* LOCK_FILE = "lock";

    enum class Refusal {
        None,
        Unusable, // not a folder, or it cannot be made, read or locked
        NotOurs,  // it holds files the game did not write
        InUse,    // another game holds it
    };

    // The claimed folder, held until it is destroyed; or nothing, with the
    // refusal and `why` (a sentence naming the folder).
    static std::unique_ptr<DataFolder> Claim(
        const std::string& path, const std::vector<std::string>& ownFiles, Refusal& refusal, std::string& why);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& path() const { return path_; }

    // Whether `name` is one the game writes in its folder: one of
    // `ownFiles` or the lock file, alone or with a suffix the game adds.
    static bool IsOwnName(const std::string& name, const std::vector<std::string>& ownFiles);

private:
    DataFolder(std::string path, int lockFd);
    std::string path_;
    int lockFd_;
};

} // namespace tk
