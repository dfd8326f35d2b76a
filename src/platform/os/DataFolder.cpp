#include "platform/os/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace fs = std::filesystem;

namespace {

// What the game puts after one of its names: a preferences temporary, a new
// device id on its way in, a copy kept aside, a database's journals.
// What the game makes is its own alone (XDG's rule for data folders).
constexpr mode_t FOLDER_MODE = 0700;

constexpr const char* OWN_SUFFIXES[] = { ".tmp", ".new-", ".corrupt-", "-wal", "-shm", "-journal" };

std::string Failed(const std::string& path, const char* doing)
{
    return "the data folder " + path + " cannot be " + doing + ": " + std::strerror(errno);
}

// Makes `path` and its missing parents with mode 0700. False with errno set.
bool MakeFolders(const fs::path& path)
{
    if (::mkdir(path.c_str(), FOLDER_MODE) == 0)
        return true;
    if (errno == ENOENT && path.has_parent_path() && path.parent_path() != path) {
        if (!MakeFolders(path.parent_path()))
            return false;
        if (::mkdir(path.c_str(), FOLDER_MODE) == 0)
            return true;
    }
    // Another game may have made it meanwhile; anything else that has the
    // name is no folder.
    struct stat info {};
    if (errno == EEXIST && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        errno = ENOTDIR;
    return errno == EEXIST;
}

// The first name in the folder that is not the game's, "" when all are;
// false with errno set when the folder cannot be read.
bool FindForeign(const std::string& path, const std::vector<std::string>& ownFiles, std::string& foreign)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && !DataFolder::IsOwnName(name, ownFiles)) {
            foreign = name;
            break;
        }
    }
    int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0;
}

} // namespace

bool DataFolder::IsOwnName(const std::string& name, const std::vector<std::string>& ownFiles)
{
    auto ours = [&](const std::string& own) {
        if (name == own)
            return true;
        if (!name.starts_with(own))
            return false;
        for (const char* suffix : OWN_SUFFIXES)
            if (name.compare(own.size(), std::strlen(suffix), suffix) == 0)
                return true;
        return false;
    };
    if (ours(LOCK_FILE))
        return true;
    for (const std::string& own : ownFiles)
        if (ours(own))
            return true;
    return false;
}

std::unique_ptr<DataFolder> DataFolder::Claim(
    const std::string& path, const std::vector<std::string>& ownFiles, Refusal& refusal, std::string& why)
{
    refusal = Refusal::Unusable;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || !MakeFolders(path)) {
            why = Failed(path, "made");
            return nullptr;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        why = "the data folder " + path + " is not a folder";
        return nullptr;
    }

    std::string foreign;
    if (!FindForeign(path, ownFiles, foreign)) {
        why = Failed(path, "read");
        return nullptr;
    }
    if (!foreign.empty()) {
        refusal = Refusal::NotOurs;
        why = "the data folder " + path + " holds files that are not the game's (such as \"" + foreign
            + "\"); give the game a folder of its own, empty or new";
        return nullptr;
    }

    const std::string lockPath = (fs::path(path) / LOCK_FILE).string();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        why = Failed(path, "locked");
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "the lock file " + lockPath + " is not a regular file";
        ::close(fd);
        return nullptr;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        bool held = errno == EWOULDBLOCK;
        why = held ? "another game is running on the data folder " + path : Failed(path, "locked");
        ::close(fd);
        if (held)
            refusal = Refusal::InUse;
        return nullptr;
    }
    refusal = Refusal::None;
    return std::unique_ptr<DataFolder>(new DataFolder(path, fd));
}

DataFolder::DataFolder(std::string path, int lockFd)
    : path_(std::move(path))
    , lockFd_(lockFd)
{
}

DataFolder::~DataFolder() { ::close(lockFd_); }

} // namespace tk
