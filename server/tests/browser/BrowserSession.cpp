/*
 * Keeps one driver process and one browser session for the whole test program and lends them to
 * each test. The first call of SharedBrowser starts both and stores the outcome, a session or an
 * error text; later calls only hand that outcome out. A global gtest environment drops the holder
 * after the last test, and screenshots go through the same session.
 */
#include "BrowserSession.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "DriverProcess.h"
#include "ServerFixture.h"

namespace tk::browser {

namespace {

// Members are destroyed in reverse order, so the session goes before the driver it talks to, and
// the scratch holder with the profile and log goes last.
struct Running {
    server::test::TempDir scratch;
    DriverProcess driver;
    std::unique_ptr<WebDriver> session;
    std::string error;
};

std::unique_ptr<Running>& TheBrowser()
{
    static std::unique_ptr<Running> running;
    return running;
}

// Ends the browser when the tests are done, before statics go.
class BrowserEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TheBrowser().reset(); }
};

// gtest takes ownership of the environment, so nothing here deletes it.
const ::testing::Environment* const browserEnvironment = ::testing::AddGlobalTestEnvironment(new BrowserEnvironment);

} // namespace

WebDriver* SharedBrowser(std::string& error)
{
    std::unique_ptr<Running>& running = TheBrowser();
    // A failed start also leaves the holder set, so later tests get the stored error at once
    // instead of each waiting up to 20 seconds again.
    if (!running) {
        running = std::make_unique<Running>();
        std::filesystem::create_directories(running->scratch.path / "profile");
        if (running->driver.Start(TK_CHROMEDRIVER_EXE, (running->scratch.path / "chromedriver.log").string(), 20,
                running->error)) {
            BrowserOptions options;
            options.binary = TK_CHROMIUM_EXE;
            options.userDataDir = (running->scratch.path / "profile").string();
            // Chromium refuses to start as root with its sandbox on.
            options.noSandbox = geteuid() == 0;
            if (access(options.binary.c_str(), X_OK) != 0) {
                running->error = options.binary + " is not installed: run scripts/setup";
            } else {
                try {
                    running->session = std::make_unique<WebDriver>(running->driver.Url(), options);
                } catch (const WebDriverError& failure) {
                    running->error = failure.what();
                }
            }
        }
        if (!running->session)
            running->driver.Stop();
    }
    error = running->error;
    return running->session.get();
}

std::string ArtefactsDir()
{
    std::filesystem::create_directories(TK_BROWSER_ARTEFACTS_DIR);
    return TK_BROWSER_ARTEFACTS_DIR;
}

void BrowserTest::SetUp()
{
    std::string error;
    browser_ = SharedBrowser(error);
    ASSERT_TRUE(browser_) << "no browser: " << error;
    browser_->SetViewport(viewportWidth, viewportHeight);
}

std::string BrowserTest::KeepScreenshot(const std::string& name)
{
    const std::string path = ArtefactsDir() + "/" + name + ".png";
    Browser().Screenshot(path);
    std::printf("screenshot: %s\n", path.c_str());
    return path;
}

} // namespace tk::browser
