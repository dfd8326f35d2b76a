#include "platform/prefs/Preferences.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace tk {

namespace fs = std::filesystem;

namespace {

std::string DatedSuffix()
{
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

Preferences::Store& Preferences::store()
{
    static Store s;
    return s;
}

const std::string& Preferences::filePath() { return store().path; }

bool Preferences::Open(const std::string& dataDir)
{
    Store& s = store();
    s.values.clear();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    s.path = (fs::path(dataDir) / FILE_NAME).string();
    std::ifstream in(s.path);
    if (!in)
        return true; // no preferences yet
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    bool valid = doc.is_object();
    if (valid)
        for (auto& [key, value] : doc.items())
            valid = valid && (value.is_number_integer() || value.is_string());
    if (!valid) {
        std::string aside = s.path + ".corrupt-" + DatedSuffix();
        fs::rename(s.path, aside, ec);
        std::fprintf(stderr, "warning: %s could not be read; kept it as %s and started with empty preferences\n",
            s.path.c_str(), ec ? "(could not move it aside)" : aside.c_str());
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_string())
            s.values[key] = value.get<std::string>();
        else
            s.values[key] = value.get<int>();
    }
    return true;
}

void Preferences::Close()
{
    store().values.clear();
    store().path.clear();
}

int Preferences::GetInt(const std::string& key, int defaultValue)
{
    auto& values = store().values;
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    if (auto* number = std::get_if<int>(&it->second))
        return *number;
    return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { store().values[key] = value; }

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue)
{
    auto& values = store().values;
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    if (auto* text = std::get_if<std::string>(&it->second))
        return *text;
    return defaultValue;
}

void Preferences::SetString(const std::string& key, const std::string& value) { store().values[key] = value; }

bool Preferences::HasKey(const std::string& key) { return store().values.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) { store().values.erase(key); }

void Preferences::DeleteAll() { store().values.clear(); }

bool Preferences::Flush()
{
    Store& s = store();
    if (s.path.empty())
        return false;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : s.values)
        std::visit([&](auto& v) { doc[key] = v; }, value);
    std::string text = doc.dump(2) + "\n";

    std::string temporary = s.path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "warning: cannot write preferences to %s: %s\n", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), s.path.c_str()) != 0) {
        std::fprintf(stderr, "warning: cannot write preferences to %s: %s\n", s.path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(fs::path(s.path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace tk
