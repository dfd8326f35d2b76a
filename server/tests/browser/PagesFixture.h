#pragma once
// The console's and the public page's tests: the shared browser, a real
// server of the suite's own with a secret key, and what the tests watch in
// every page: whether anything called alert() (what an injected
// `onerror=alert(1)` would do) and whether any <img> element exists.

#include <memory>
#include <string>

#include "BrowserSession.h"
#include "OperatedServer.h"

namespace tk::browser {

// Set at the start of every page: alert() raises a flag instead of a dialog.
inline constexpr const char* WATCH_ALERTS = "window.__alerted = false; window.alert = () => { window.__alerted = true; };";

class PagesTest : public BrowserTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static OperatedServer& Server() { return *server_; }
    // Opens the console and signs in with the server's key when it shows
    // the sign-in (a session from an earlier test of the program stays).
    void SignInToConsole();
    // Waits until the element's text is `text`; false past the limit.
    bool WaitForText(const std::string& id, const std::string& text);
    // Whether alert() ran in this page, and how many <img> it holds.
    bool Alerted();
    int Images();

private:
    static inline std::unique_ptr<OperatedServer> server_;
};

} // namespace tk::browser
