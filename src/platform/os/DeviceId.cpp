#include "platform/os/DeviceId.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/SystemRandom.h"
#include "platform/os/WriteAll.h"

namespace tk {

namespace {

std::string& Directory()
{
    static std::string directory;
    return directory;
}

bool IsId(const std::string& text)
{
    if (text.size() != DeviceId::HEX_LENGTH)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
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
    char buffer[DeviceId::HEX_LENGTH + 2];
    ssize_t n;
    do
        n = ::read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n >= 0 && (info.st_mode & 077))
        ::fchmod(fd, 0600); // an older copy may have been left readable
    ::close(fd);
    if (n < 0) {
        why = SystemError(path, "read");
        return Found::Unreadable;
    }
    std::string text(buffer, static_cast<size_t>(n));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!IsId(text))
        return Found::NotAnId;
    id = text;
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

bool MoveAside(const std::string& path, std::string& why)
{
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &parts);
    for (int n = 0; n < 100; ++n) {
        std::string aside = path + ".corrupt-" + date + (n ? "-" + std::to_string(n) : "");
        // link + unlink, so that nothing already at the new name is replaced.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            std::fprintf(stderr, "the device id file %s held no id; it is kept as %s and a new id is made\n",
                path.c_str(), aside.c_str());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    why = SystemError(path, "moved aside");
    return false;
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
            if (!MoveAside(path, why))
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
