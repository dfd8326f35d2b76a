#pragma once
// The one browser of the test program: chromedriver and a headless Chromium
// session, started by the first test that asks and ended when the program's
// tests are done (the driver also dies with the program if it is killed).
// A machine without them fails every browser test with the reason.

#include <string>

#include <gtest/gtest.h>

#include "WebDriver.h"

namespace tk::browser {

// The session, started if need be; nothing, with the reason, when the
// browser cannot run.
WebDriver* SharedBrowser(std::string& error);

// Where the tests leave what a person should look at (screenshots): made on
// first use, under the build tree.
std::string ArtefactsDir();

// A browser test: each starts with the shared session at the given
// viewport, and fails (never skips) without a browser.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override;
    // The session of this test; valid after SetUp.
    WebDriver& Browser() { return *browser_; }
    // Saves a screenshot as an artefact named `name`.png; its path, printed.
    std::string KeepScreenshot(const std::string& name);

    int viewportWidth = 1280;
    int viewportHeight = 800;

private:
    WebDriver* browser_ = nullptr;
};

} // namespace tk::browser
