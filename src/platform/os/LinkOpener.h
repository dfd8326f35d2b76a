#pragma once
// Opening an address in the app the system chooses (browser, mail).
//
// Only http, https and mailto addresses are opened; anything else (file:,
// javascript:, a bare path, an option-like "-x", text with spaces or control
// characters) is refused. An accepted address goes to the system opener
// (xdg-open, found on PATH) as one argument of a new process started without
// a shell, so nothing in it is ever interpreted as a command. Open returns at
// once: the process is waited for on a thread of its own, and an opener
// that fails is reported on stderr.

#include <string>
#include <string_view>

namespace tk {

class LinkOpener {
public:
    static constexpr const char* OPENER = "xdg-open";

    struct Result {
        bool started = false;
        // Why nothing was started, for the log.
        std::string error;
    };

    static Result Open(std::string_view address);
    // Empty if `address` may be opened, else why not.
    static std::string Refusal(std::string_view address);
    // Waits until every opener started so far has ended, at most `seconds`;
    // returns whether they all did.
    static bool WaitForOpeners(double seconds);
};

} // namespace tk
