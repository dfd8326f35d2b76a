#pragma once
// A small W3C WebDriver client: one browser session driven through the
// driver's HTTP endpoint. Every call has a time limit; a call the browser
// refuses throws WebDriverError with the driver's message.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tk::browser {

struct WebDriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BrowserOptions {
    std::string binary;      // the browser executable
    std::string userDataDir; // a fresh folder of its own
    bool noSandbox = false;  // needed when run as root
    int width = 1280;
    int height = 800;
};

class WebDriver {
public:
    using Seconds = std::chrono::duration<double>;

    // A new session of the driver at `driverUrl` ("http://127.0.0.1:PORT").
    WebDriver(std::string driverUrl, const BrowserOptions& options);
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    // The size of the page's viewport, in CSS pixels.
    void SetViewport(int width, int height);
    void Navigate(const std::string& url);
    std::string CurrentUrl();

    // Element references, by CSS selector.
    std::optional<std::string> TryFind(const std::string& css);
    std::string Find(const std::string& css);
    std::vector<std::string> FindAll(const std::string& css);
    // Waits until the selector matches, at most `limit`; throws past it.
    std::string WaitFor(const std::string& css, Seconds limit = Seconds(20));
    // Waits until the script (given `args`) returns true, at most `limit`;
    // false past it.
    bool WaitUntil(const std::string& script, const nlohmann::json& args, Seconds limit = Seconds(20));
    bool WaitUntil(const std::string& script, Seconds limit = Seconds(20))
    {
        return WaitUntil(script, nlohmann::json::array(), limit);
    }

    void Click(const std::string& element);
    void Clear(const std::string& element);
    void SendKeys(const std::string& element, const std::string& text);
    std::string Text(const std::string& element);
    std::optional<std::string> Attribute(const std::string& element, const std::string& name);

    // Runs `script` as a function body with `args`; its return value.
    nlohmann::json Execute(const std::string& script, const nlohmann::json& args = nlohmann::json::array());
    // The same for a script that ends by calling its last argument.
    nlohmann::json ExecuteAsync(const std::string& script, const nlohmann::json& args = nlohmann::json::array());

    // Runs `script` at the start of every page loaded from now on, before
    // the page's own scripts (and whatever its Content-Security-Policy
    // says): where a test sets up what it watches.
    void OnEveryPage(const std::string& script);

    // A PNG of the viewport, written to `path`.
    void Screenshot(const std::string& path);

    // Ends the session (the destructor does it too).
    void Quit();

private:
    nlohmann::json Command(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr);
    std::string SessionUrl(const std::string& path) const;

    std::string driverUrl_;
    std::string session_;
};

} // namespace tk::browser
