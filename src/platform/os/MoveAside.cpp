/*
 * Renames a path to a dated name beside it, moving on to numbered names while the earlier ones are
 * taken. MoveAside makes the names and RenameNoReplace does each attempt; errno links them, since
 * EEXIST leads to the next name and any other error ends the search.
 */
#include "platform/os/MoveAside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace tk {

namespace {

constexpr int MAX_NAME_TRIES = 1000;

std::string DatedSuffix()
{
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag or the call is not supported; any other is a real
    // failure.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without no-replace renames: test, then rename. Only
    // another process doing the same in the same instant can collide.
    struct stat info {};
    // lstat does not follow links, so even a dangling link counts as taken.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string MoveAside(const std::string& path, std::string& why)
{
    std::string base = path + ".corrupt-" + DatedSuffix();
    for (int n = 0; n < MAX_NAME_TRIES; ++n) {
        // Tries the base name, then "-1" up to "-999".
        std::string aside = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, aside))
            return aside;
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return "";
        }
    }
    why = "no free name to keep it aside";
    return "";
}

} // namespace tk
