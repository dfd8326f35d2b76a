#pragma once
// chromedriver as a child process on a free loopback port. It runs in a
// process group of its own that Stop ends whole, and it dies with the test
// program even when that one is killed; the browser it starts talks to it
// through a pipe and so ends with it.

#include <string>

namespace tk::browser {

class DriverProcess {
public:
    // Starts `executable` and waits (at most `readySeconds`) until it says
    // it is ready; on failure `error` says why and the process is gone.
    bool Start(const std::string& executable, const std::string& logPath, double readySeconds, std::string& error);
    ~DriverProcess() { Stop(); }

    // "http://127.0.0.1:PORT"
    const std::string& Url() const { return url_; }
    // Ends the group: politely, then for good after a few seconds.
    void Stop();

private:
    bool Ready() const;
    bool Exited();

    int pid_ = -1;   // the driver, until it has been waited for
    int group_ = -1; // its process group, until Stop
    std::string url_;
};

} // namespace tk::browser
