/*
 * Builds a path from the environment without creating it, ending at one relative to the working
 * directory.
 */
#include "platform/os/DataDirectory.h"

#include <cstdlib>

namespace tk {

std::string DefaultDataDirectory()
{
    // A relative or empty value is skipped.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/tumblekin";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tumblekin";
    return ".tumblekin";
}

} // namespace tk
