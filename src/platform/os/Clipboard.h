#pragma once
// The system clipboard, as UTF-8 text. Without a window system (tests, an
// off-screen run) it is a clipboard of this process alone.

#include <string>

namespace tk {

class Clipboard {
public:
    static void Set(const std::string& text);
    static std::string Get();
};

} // namespace tk
