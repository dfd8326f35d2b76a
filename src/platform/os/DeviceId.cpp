#include "platform/os/DeviceId.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/MoveAside.h"
#include "platform/os/SystemRandom.h"
#include "platform/os/WriteAll.h"

namespace tk {

namespace {

std::string& Directory()
{
    static std::string directory;
    return directory;
}

// How much of the file is read: an id with a few blanks around it fits
// many times over; anything longer holds no id.
constexpr size_t MAX_FILE_BYTES = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The id that `text` holds, in the form the game writes (lower case), or "".
// Blanks around it and upper-case digits are a hand's or another system's
// edit of the same id, not another one.
std::string IdIn(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() != DeviceId::HEX_LENGTH)
        return "";
    std::string id;
    for (char c : text) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return "";
        id += c;
    }
    return id;
}

std::string SystemError(const std::string& path, const char* doing)
{
    return "the device id file " + path + " could not be " + doing + ": " + std::strerror(errno);
}

enum class Found { Id, Absent, NotAnId, Unreadable };

// Reads the file at `path` without following a link or blocking on a FIFO.
Found ReadId(const std::string& path, std::string& id, std::string& why)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return Found::Absent;
        why = SystemError(path, "read");
        return Found::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "the device id file " + path + " is not a regular file";
        return Found::Unreadable;
    }
    char buffer[MAX_FILE_BYTES + 1];
    size_t got = 0;
    ssize_t n = 0;
    while (got < sizeof buffer) {
        n = ::read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (n >= 0 && (info.st_mode & 077))
        ::fchmod(fd, 0600); // an older copy may have been left readable
    ::close(fd);
    if (n < 0) {
        why = SystemError(path, "read");
        return Found::Unreadable;
    }
    std::string found = got <= MAX_FILE_BYTES ? IdIn(std::string_view(buffer, got)) : "";
    if (found.empty())
        return Found::NotAnId;
    id = found;
    return Found::Id;
}

enum class Made { Made, Exists, Failed };

// Writes a new id to a temporary and links it in place: the link fails if
// another game made the file first, and then that one's id counts.
Made MakeId(const std::string& path, std::string& id, std::string& why)
{
    std::optional<std::string> fresh = SystemRandom::Hex(DeviceId::HEX_LENGTH / 2);
    if (!fresh) {
        why = "the system gives no random bytes for a device id";
        return Made::Failed;
    }
    std::optional<std::string> suffix = SystemRandom::Hex(6);
    std::string temporary = path + ".new-" + std::to_string(::getpid()) + "-" + suffix.value_or("0");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = SystemError(temporary, "created");
        return Made::Failed;
    }
    bool written = WriteAll(fd, *fresh + "\n") && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        why = SystemError(temporary, "written");
        ::unlink(temporary.c_str());
        return Made::Failed;
    }
    int linked = ::link(temporary.c_str(), path.c_str());
    int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) {
        if (linkError == EEXIST)
            return Made::Exists;
        errno = linkError;
        why = SystemError(path, "made");
        return Made::Failed;
    }
    id = *fresh;
    return Made::Made;
}

bool KeepAside(const std::string& path, std::string& why)
{
    std::string aside = MoveAside(path, why);
    if (aside.empty()) {
        why = "the device id file " + path + " could not be moved aside: " + why;
        return false;
    }
    std::fprintf(stderr, "the device id file %s held no id; it is kept as %s and a new id is made\n", path.c_str(),
        aside.c_str());
    return true;
}

} // namespace

void DeviceId::SetDirectory(const std::string& dataDir) { Directory() = dataDir; }

std::optional<std::string> DeviceId::Get(std::string& why)
{
    if (Directory().empty()) {
        why = "there is no data directory to keep a device id in";
        return std::nullopt;
    }
    const std::string path = Directory() + "/" + FILE_NAME;
    // A few rounds: another game may make or replace the file meanwhile.
    for (int round = 0; round < 3; ++round) {
        std::string id;
        switch (ReadId(path, id, why)) {
        case Found::Id: return id;
        case Found::Unreadable: return std::nullopt;
        case Found::NotAnId:
            if (!KeepAside(path, why))
                return std::nullopt;
            [[fallthrough]];
        case Found::Absent:
            switch (MakeId(path, id, why)) {
            case Made::Made: return id;
            case Made::Failed: return std::nullopt;
            case Made::Exists: break;
            }
        }
    }
    why = "the device id file " + path + " keeps changing";
    return std::nullopt;
}

} // namespace tk
