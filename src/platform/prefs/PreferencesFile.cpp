#include "platform/prefs/PreferencesFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/MoveAside.h"
#include "platform/os/WriteAll.h"

namespace tk {

namespace fs = std::filesystem;

namespace {

// More links than this at the path is a loop; the path is then used as is
// and reading it fails with ELOOP.
constexpr int MAX_LINK_HOPS = 40;
constexpr int MAX_NAME_TRIES = 1000;

std::string Resolve(const std::string& given)
{
    fs::path path = given;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            break;
        fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : (path.parent_path() / target).lexically_normal();
    }
    return path.string();
}

std::string DirectoryOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Whether the process `pid` still runs (so its temporary may be in use).
bool Alive(long pid) { return pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

} // namespace

PreferencesFile::PreferencesFile(const std::string& path) : path_(Resolve(path)) { }

PreferencesFile::ReadResult PreferencesFile::Read(std::string& text, std::string& why) const
{
    text.clear();
    // Non-blocking, so that a FIFO at the path cannot hold the start-up; it
    // is refused below like any file that is not a regular one.
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadResult::Absent;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat info {};
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        result = ReadResult::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        result = ReadResult::Unreadable;
    } else if (static_cast<size_t>(info.st_size) > MAX_BYTES) {
        why = "larger than " + std::to_string(MAX_BYTES) + " bytes";
        result = ReadResult::Unreadable;
    }
    char buffer[8192];
    while (result == ReadResult::Read) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            result = ReadResult::Unreadable;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(n) > MAX_BYTES) {
            why = "larger than " + std::to_string(MAX_BYTES) + " bytes"; // grew while read
            result = ReadResult::Unreadable;
        } else {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (result != ReadResult::Read)
        text.clear();
    return result;
}

std::string PreferencesFile::MoveAside(std::string& why) const { return tk::MoveAside(path_, why); }

bool PreferencesFile::Replace(const std::string& text, std::string& why) const
{
    static std::atomic<unsigned> serial { 0 };
    std::string temporary;
    int fd = -1;
    for (int n = 0; n < MAX_NAME_TRIES && fd < 0; ++n) {
        temporary = path_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        // Exclusive and not through a link: whatever already has this name,
        // a planted link included, is left alone and another name is tried.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            why = temporary + ": " + std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        why = "no free name for a temporary file";
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        why = std::strerror(error);
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void PreferencesFile::RemoveStaleTemporaries() const
{
    std::string prefix = fs::path(path_).filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(DirectoryOf(path_), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        long pid = 0;
        if (rest.starts_with('-'))
            std::from_chars(rest.data() + 1, rest.data() + rest.size(), pid);
        std::error_code kind;
        if (Alive(pid) || fs::is_directory(fs::symlink_status(it->path(), kind)))
            continue;
        ::unlink(it->path().c_str()); // a link is removed, never followed
    }
}

} // namespace tk
