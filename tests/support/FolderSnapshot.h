#pragma once
// Everything a folder holds, to compare before and after: each entry's name,
// kind, mode and bytes (a link's target), and the same inside its folders.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tk::test {

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Name -> "<octal mode> <kind>:<content>"; the folder itself under ".".
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    auto describe = [](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return std::string("missing");
        std::ostringstream octal;
        octal << std::oct << (info.st_mode & 07777) << ' ';
        std::string mode = octal.str();
        if (S_ISLNK(info.st_mode))
            return mode + "link:" + fs::read_symlink(path).string();
        if (S_ISDIR(info.st_mode))
            return mode + "folder";
        return mode + "file:" + FileBytes(path);
    };
    entries["."] = describe(dir);
    std::error_code ec;
    for (auto& entry : fs::recursive_directory_iterator(dir, ec))
        entries[fs::relative(entry.path(), dir).string()] = describe(entry.path());
    return entries;
}

} // namespace tk::test
