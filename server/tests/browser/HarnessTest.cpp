// The browser harness itself, on a page served by a small server in the
// test: typing, clicking, reading text and attributes back, waiting for
// what a script adds later, scripts' results and errors, and a screenshot
// the size of the viewport.

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <thread>

#include <httplib.h>

#include "BrowserSession.h"

namespace tk::browser {

namespace {

// The button's handler copies the input through textContent, so markup typed there stays text, and
// adds #late only 100 ms later to give WaitFor something to wait for. pageSawEarly records
// window.early while the page loads, so a script that ran afterwards would leave it undefined.
constexpr const char* HARNESS_PAGE = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>harness page</title>
<style>body { margin: 0 } #box { width: 100px; height: 50px; background: red }</style></head>
<body><input id="name"><button id="copy" data-state="idle">copy</button><p id="out"></p><div id="box"></div>
<script>
window.pageSawEarly = window.early;
document.getElementById('copy').addEventListener('click', () => {
  document.getElementById('out').textContent = document.getElementById('name').value;
  document.getElementById('copy').dataset.state = 'clicked';
  setTimeout(() => {
    const late = document.createElement('p');
    late.id = 'late';
    late.textContent = 'came later';
    document.body.append(late);
  }, 100);
});
</script></body></html>)";

// The big-endian number at `at` of a PNG's bytes.
uint32_t PngNumber(const std::string& bytes, size_t at)
{
    // Bytes 00 00 01 68 give 1 * 256 + 104 = 360. The cast keeps a byte above 0x7f from being
    // sign-extended into the higher bits, and at() throws when the bytes end too soon.
    uint32_t value = 0;
    for (size_t i = at; i < at + 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(i));
    return value;
}

} // namespace

// One page server lives for the whole suite, while each test loads the page anew, so the text,
// state and late element of one test are gone in the next.
class Harness : public BrowserTest {
protected:
    static void SetUpTestSuite()
    {
        pageServer = new httplib::Server;
        // One request a connection, and one left idle is closed after a
        // second: stopping does not wait long for the browser's.
        pageServer->set_keep_alive_max_count(1);
        pageServer->set_keep_alive_timeout(1);
        pageServer->Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(HARNESS_PAGE, "text/html; charset=utf-8");
        });
        // Binding before the thread starts means the port is known when the first test runs.
        pagePort = pageServer->bind_to_any_port("127.0.0.1");
        pageThread = new std::thread([] { pageServer->listen_after_bind(); });
    }
    static void TearDownTestSuite()
    {
        // stop makes listen_after_bind return, so the join can finish; the server is deleted only
        // after that because the thread uses it.
        pageServer->stop();
        pageThread->join();
        delete pageThread;
        delete pageServer;
    }
    void SetUp() override
    {
        BrowserTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // Browser() would dereference a null pointer.
        if (HasFatalFailure())
            return;
        ASSERT_GT(pagePort, 0);
        Browser().Navigate("http://127.0.0.1:" + std::to_string(pagePort) + "/");
    }

    static inline httplib::Server* pageServer = nullptr;
    static inline std::thread* pageThread = nullptr;
    static inline int pagePort = 0;
};

TEST_F(Harness, TypesClicksAndReadsTheTextBackAsText)
{
    WebDriver& browser = Browser();
    // Non-ASCII letters, a tag and an ampersand: the comparison fails if any step parses, escapes
    // or re-encodes them.
    const std::string typed = "이름 <b>bold</b> & more";
    browser.SendKeys(browser.Find("#name"), typed);
    EXPECT_EQ(browser.Attribute(browser.Find("#copy"), "data-state"), "idle");
    browser.Click(browser.Find("#copy"));
    EXPECT_EQ(browser.Text(browser.Find("#out")), typed);
    EXPECT_EQ(browser.Attribute(browser.Find("#copy"), "data-state"), "clicked");
    EXPECT_EQ(browser.Attribute(browser.Find("#copy"), "data-missing"), std::nullopt);
    EXPECT_EQ(browser.Text(browser.WaitFor("#late")), "came later");
    EXPECT_EQ(browser.TryFind("#nowhere"), std::nullopt);
    // The short limit keeps the expected failure from costing the default wait.
    EXPECT_THROW(browser.WaitFor("#nowhere", WebDriver::Seconds(0.2)), WebDriverError);
    browser.Clear(browser.Find("#name"));
    EXPECT_EQ(browser.Execute("return document.getElementById('name').value;"), "");
}

TEST_F(Harness, ScriptsReturnTheirValuesAndTheirErrorsThrow)
{
    WebDriver& browser = Browser();
    EXPECT_EQ(browser.Execute("return document.title;"), "harness page");
    // The arguments must arrive as numbers: strings would join to "402" instead of adding to 42.
    EXPECT_EQ(browser.Execute("return arguments[0] + arguments[1];", { 40, 2 }), 42);
    EXPECT_EQ(browser.ExecuteAsync("const done = arguments[0]; setTimeout(() => done('waited'), 10);"), "waited");
    EXPECT_THROW(browser.Execute("throw new Error('broken on purpose');"), WebDriverError);
    EXPECT_TRUE(browser.WaitUntil("return document.readyState === 'complete';"));
    EXPECT_FALSE(browser.WaitUntil("return false;", WebDriver::Seconds(0.2)));
    EXPECT_THAT(browser.CurrentUrl(), ::testing::StartsWith("http://127.0.0.1:"));
}

TEST_F(Harness, AScriptForEveryPageRunsBeforeThePagesOwn)
{
    Browser().OnEveryPage("window.early = 'set early';");
    // SetUp loaded the page before the script was registered, so only this second load can run it.
    Browser().Navigate("http://127.0.0.1:" + std::to_string(pagePort) + "/");
    EXPECT_EQ(Browser().Execute("return window.pageSawEarly;"), "set early");
}

TEST_F(Harness, AScreenshotIsAPngOfTheViewport)
{
    // The size needs no restoring, since BrowserTest::SetUp sets the viewport again for the next
    // test.
    Browser().SetViewport(360, 740);
    EXPECT_EQ(Browser().Execute("return [window.innerWidth, window.innerHeight];"), nlohmann::json({ 360, 740 }));
    const std::string path = KeepScreenshot("harness-360x740");
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 8-byte signature, then the first chunk's length, type, width and height at 4 bytes each,
    // make 24, so the reads at 16 and 20 stay inside.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // The image is measured in device pixels and the viewport in CSS pixels: at a ratio of 2, 360
    // by 740 becomes 720 by 1480.
    const double scale = Browser().Execute("return window.devicePixelRatio;").get<double>();
    EXPECT_EQ(PngNumber(png, 16), static_cast<uint32_t>(360 * scale));
    EXPECT_EQ(PngNumber(png, 20), static_cast<uint32_t>(740 * scale));
}

} // namespace tk::browser
