/*
 * Runs page tests against one server per suite, started before its first test and dropped after
 * its last, with the browser coming from the base fixture. SetUp has to succeed before a test uses
 * the helpers, which drive that browser and judge a page by small scripts run inside it.
 */
#include "PagesFixture.h"

namespace tk::browser {

void PagesTest::SetUpTestSuite() { server_ = std::make_unique<OperatedServer>(); }

void PagesTest::TearDownTestSuite() { server_.reset(); }

void PagesTest::SetUp()
{
    BrowserTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(server_ && server_->port() > 0) << (server_ ? server_->Error() : "");
    // Once for the program's browser: it stays for every page after.
    static bool watching = false;
    // Registering again would add a second copy of the script to the same browser. The flag is set
    // after the call, so a throw here leaves the registration to the next test.
    if (!watching)
        Browser().OnEveryPage(WATCH_ALERTS);
    watching = true;
}

void PagesTest::SignInToConsole()
{
    WebDriver& browser = Browser();
    browser.Navigate(Server().Url("/console/"));
    ASSERT_TRUE(browser.WaitUntil("return !document.getElementById('signin-section').hidden"
                                  " || !document.getElementById('main-section').hidden;"));
    if (browser.Execute("return !document.getElementById('main-section').hidden;") == true)
        return;
    browser.SendKeys(browser.Find("#signin-key"), Server().SecretKey());
    browser.Click(browser.Find("#signin-button"));
    ASSERT_TRUE(browser.WaitUntil("return !document.getElementById('main-section').hidden;"))
        << browser.Text(browser.Find("#signin-error"));
}

bool PagesTest::WaitForText(const std::string& id, const std::string& text)
{
    return Browser().WaitUntil(
        "const e = document.getElementById(arguments[0]); return !!e && e.textContent === arguments[1];", { id, text });
}

// A page where the flag was never set gives null, which differs from false and so counts as
// alerted.
bool PagesTest::Alerted() { return Browser().Execute("return window.__alerted;") != false; }

int PagesTest::Images() { return Browser().Execute("return document.getElementsByTagName('img').length;").get<int>(); }

} // namespace tk::browser
