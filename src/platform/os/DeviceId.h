#pragma once
// The id of this installation: 128 random bits, made on first use and kept
// in the data directory (file "device-id", mode 0600). The game signs in to
// the backend with it, so it is as good as a password: it is never shown,
// printed or logged.
//
// The id is read as a person or another system may have left it: blanks and
// line ends around it and upper-case digits are the same id (given in lower
// case, as written). Nothing is lost to a bad file: a file that holds no id
// at all is moved aside (with a dated suffix) before a new id is made; anything
// at the path that cannot be read (a link, a directory, no permission) is
// left alone and no id is given. Two games starting on one data directory
// at once end up with the same id.

#include <optional>
#include <string>

namespace tk {

class DeviceId {
public:
    static constexpr const char* FILE_NAME = "device-id";
    static constexpr size_t HEX_LENGTH = 32;

    // Where the id lives; set by the application from the data directory.
    // Empty: nowhere, and Get gives nothing.
    static void SetDirectory(const std::string& dataDir);
    // The id, or nothing with `why` set (a sentence without the id).
    static std::optional<std::string> Get(std::string& why);
};

} // namespace tk
