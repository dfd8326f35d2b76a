#pragma once
// The tumblekin-server executable run as a child process, for what only a
// real process shows: exit statuses and a kill -9.

#include <string>
#include <vector>

namespace tk::server::test {

class ServerProcess {
public:
    // Runs the executable with `args` and waits for it to exit; its status
    // (or 128 + signal) and what it wrote to stderr.
    static int Run(const std::vector<std::string>& args, std::string* errors = nullptr);

    // Starts it serving on `listen` (by default an ephemeral loopback port);
    // port() is 0 when it did not come up.
    explicit ServerProcess(const std::vector<std::string>& args, const std::string& listen = "127.0.0.1:0");
    ~ServerProcess();
    int port() const { return port_; }
    int pid() const { return pid_; }
    void Kill9();
    void Signal(int signal);
    // Waits for it to exit; its status (or 128 + signal).
    int Wait();

private:
    int pid_ = -1;
    int port_ = 0;
};

} // namespace tk::server::test
