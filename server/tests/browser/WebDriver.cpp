/*
 * Turns browser actions into HTTP requests to a WebDriver process and their replies into plain
 * values or WebDriverError. The constructor opens the session and keeps its id, which Command puts
 * into the URL of later requests; once Quit has cleared the id, Command throws. Element references
 * are opaque strings: the find calls return them and calls such as Click or Text put them back
 * into the path. Waiting is done here by polling, not by the driver.
 */
#include "WebDriver.h"

#include <fstream>
#include <thread>

#include "JsonHttp.h"

namespace tk::browser {

namespace {

using nlohmann::json;

// The key under which the protocol hands over an element reference.
constexpr const char* ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
// A command's own limit; the browser's page-load and script limits are
// shorter, so a slow page fails as a page, not as a lost driver.
constexpr long COMMAND_SECONDS = 30;

// Collects six bits per character and emits a byte whenever eight are there. For "TWFu", T (19)
// and W (22) make 1238 with 12 bits held; shifting out the 4 spare ones gives 77, 'M', and those 4
// begin the next byte. Decoding stops at the first '=', dropping leftover bits, and any other
// character outside the alphabet throws, line breaks included.
std::string DecodeBase64(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = value(c);
        if (v < 0) {
            if (c == '=')
                break;
            throw WebDriverError("the screenshot is not base64");
        }
        // Old bits are never cleared: they move up and fall off the top of the unsigned value, and
        // the 0xff mask below hides them. At most 12 bits are in use at a time.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return bytes;
}

std::string ElementOf(const json& value)
{
    if (!value.is_object() || !value.contains(ELEMENT_KEY))
        throw WebDriverError("the reply carries no element: " + value.dump());
    return value.at(ELEMENT_KEY).get<std::string>();
}

} // namespace

WebDriver::WebDriver(std::string driverUrl, const BrowserOptions& options)
    : driverUrl_(std::move(driverUrl))
{
    json args = { "--headless=new", "--user-data-dir=" + options.userDataDir,
        "--window-size=" + std::to_string(options.width) + "," + std::to_string(options.height),
        // The browser talks to the driver through a pipe, so it ends when
        // the driver does.
        "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check", "--disable-gpu",
        "--disable-extensions", "--disable-background-networking", "--disable-sync", "--lang=en-US" };
    if (options.noSandbox)
        args.push_back("--no-sandbox");
    // With the implicit wait at 0 a search answers at once, which leaves the waiting to WaitFor
    // and its own limit. The page-load and script limits are in milliseconds and must stay below
    // COMMAND_SECONDS. Prompts are left open rather than closed silently.
    json capabilities = { { "browserName", "chrome" },
        { "goog:chromeOptions", { { "binary", options.binary }, { "args", args } } },
        { "timeouts", { { "implicit", 0 }, { "pageLoad", 15000 }, { "script", 10000 } } },
        { "unhandledPromptBehavior", "ignore" } };
    // This request gets 60 seconds instead of COMMAND_SECONDS because the browser is started
    // within it.
    JsonReply reply = SendJson("POST", driverUrl_ + "/session",
        { { "capabilities", { { "alwaysMatch", capabilities } } } }, 60);
    if (reply.status != 200 || !reply.body.is_object())
        throw WebDriverError("no browser session: " + (reply.failure.empty() ? reply.body.dump() : reply.failure));
    session_ = reply.body.at("value").at("sessionId").get<std::string>();
    // This goes through Command, so session_ has to be set first.
    SetViewport(options.width, options.height);
}

WebDriver::~WebDriver()
{
    // An exception leaving a destructor would end the program.
    try {
        Quit();
    } catch (const WebDriverError&) {
        // The driver is stopped next in any case.
    }
}

void WebDriver::Quit()
{
    if (session_.empty())
        return;
    // The id is cleared before the request, so a second Quit, such as the destructor's after an
    // explicit one, does nothing even if this request fails. Command can't be used here, as it
    // refuses an empty id.
    std::string ending = std::exchange(session_, std::string());
    SendJson("DELETE", driverUrl_ + "/session/" + ending, nullptr, 15);
}

std::string WebDriver::SessionUrl(const std::string& path) const
{
    return driverUrl_ + "/session/" + session_ + path;
}

// The checks run from the outside in: no usable reply, then a reply without "value", then an error
// status. The protocol puts its error name and message inside "value" too, so that member is
// needed before the status can be explained.
json WebDriver::Command(const std::string& method, const std::string& path, const json& body)
{
    if (session_.empty())
        throw WebDriverError("the browser session has ended");
    // The protocol wants a JSON object in every POST, even for commands without parameters such as
    // Click and Clear.
    json sent = body.is_null() && method == "POST" ? json::object() : body;
    JsonReply reply = SendJson(method, SessionUrl(path), sent, COMMAND_SECONDS);
    if (!reply.failure.empty())
        throw WebDriverError(method + " " + path + ": " + reply.failure);
    if (!reply.body.is_object() || !reply.body.contains("value"))
        throw WebDriverError(method + " " + path + ": HTTP " + std::to_string(reply.status) + " without a value");
    const json& value = reply.body.at("value");
    if (reply.status != 200)
        throw WebDriverError(method + " " + path + ": " + value.value("error", std::string("error")) + ": "
            + value.value("message", std::string()).substr(0, 600));
    return value;
}

void WebDriver::SetViewport(int width, int height)
{
    // The window is set, then grown by whatever its frame takes.
    Command("POST", "/window/rect", { { "width", width }, { "height", height } });
    // The frame's share is measured, not assumed. If a window set to 1280 wide has an inner width
    // of 1264, extraWidth is 16 and the second request asks for 1296. A negative difference
    // shrinks the window in the same way.
    json inner = Execute("return [window.innerWidth, window.innerHeight];");
    const int extraWidth = width - inner.at(0).get<int>();
    const int extraHeight = height - inner.at(1).get<int>();
    if (extraWidth != 0 || extraHeight != 0)
        Command("POST", "/window/rect", { { "width", width + extraWidth }, { "height", height + extraHeight } });
}

void WebDriver::Navigate(const std::string& url) { Command("POST", "/url", { { "url", url } }); }

std::string WebDriver::CurrentUrl() { return Command("GET", "/url").get<std::string>(); }

std::optional<std::string> WebDriver::TryFind(const std::string& css)
{
    // The plural endpoint answers with an empty array when nothing matches, where the singular one
    // would report an error that Command turns into a throw.
    json found = Command("POST", "/elements", { { "using", "css selector" }, { "value", css } });
    if (!found.is_array() || found.empty())
        return std::nullopt;
    return ElementOf(found.at(0));
}

std::string WebDriver::Find(const std::string& css)
{
    if (auto element = TryFind(css))
        return *element;
    throw WebDriverError("nothing matches " + css);
}

std::vector<std::string> WebDriver::FindAll(const std::string& css)
{
    std::vector<std::string> elements;
    for (const json& found : Command("POST", "/elements", { { "using", "css selector" }, { "value", css } }))
        elements.push_back(ElementOf(found));
    return elements;
}

std::string WebDriver::WaitFor(const std::string& css, Seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The deadline is looked at only after a try, so even a zero limit searches once, and a slow
    // last request can run past the limit.
    for (;;) {
        if (auto element = TryFind(css))
            return *element;
        if (std::chrono::steady_clock::now() >= deadline)
            throw WebDriverError("nothing matched " + css + " within the time limit");
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

bool WebDriver::WaitUntil(const std::string& script, const json& args, Seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Only a real boolean true ends the wait; a truthy 1 or a string does not. A script that
        // throws ends it at once with WebDriverError.
        if (Execute(script, args) == json(true))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

void WebDriver::Click(const std::string& element) { Command("POST", "/element/" + element + "/click"); }

void WebDriver::Clear(const std::string& element) { Command("POST", "/element/" + element + "/clear"); }

void WebDriver::SendKeys(const std::string& element, const std::string& text)
{
    Command("POST", "/element/" + element + "/value", { { "text", text } });
}

std::string WebDriver::Text(const std::string& element)
{
    return Command("GET", "/element/" + element + "/text").get<std::string>();
}

std::optional<std::string> WebDriver::Attribute(const std::string& element, const std::string& name)
{
    // The driver sends null for an attribute the element lacks, which keeps it apart from one that
    // is present but empty.
    json value = Command("GET", "/element/" + element + "/attribute/" + name);
    if (value.is_null())
        return std::nullopt;
    return value.get<std::string>();
}

json WebDriver::Execute(const std::string& script, const json& args)
{
    return Command("POST", "/execute/sync", { { "script", script }, { "args", args } });
}

json WebDriver::ExecuteAsync(const std::string& script, const json& args)
{
    return Command("POST", "/execute/async", { { "script", script }, { "args", args } });
}

void WebDriver::OnEveryPage(const std::string& script)
{
    // Chromium's own command: the protocol has none for this.
    Command("POST", "/goog/cdp/execute",
        { { "cmd", "Page.addScriptToEvaluateOnNewDocument" }, { "params", { { "source", script } } } });
}

void WebDriver::Screenshot(const std::string& path)
{
    std::string png = DecodeBase64(Command("GET", "/screenshot").get<std::string>());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // A failed open leaves the stream in a failed state and turns the write into nothing, so this
    // one check covers both.
    if (!out)
        throw WebDriverError("the screenshot could not be written to " + path);
}

} // namespace tk::browser
