#pragma once
// A program other than the server run as a child of a test or a benchmark:
// the proxy, the game. Its own variables on top of this environment, and
// descriptors of ours handed over under numbers of its own.

#include <string>
#include <utility>
#include <vector>

namespace tk::server::test {

struct ChildProgram {
    std::string executable;
    std::vector<std::string> args;
    std::vector<std::string> environment; // NAME=value, added to ours
    std::vector<std::pair<int, int>> descriptors; // (ours, the child's number)
    std::string outputPath; // stdout and stderr go here; empty: /dev/null
};

class ChildProcess {
public:
    // Starts it; running() is false when it could not be started.
    explicit ChildProcess(const ChildProgram& program);
    // Stops a child still running with SIGTERM and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // Waits for it to end: its exit status, or 128 + the signal.
    int Wait();
    void Signal(int signal);

    // Runs it to the end: its status, or -1 when it could not be started.
    static int Run(const ChildProgram& program);

private:
    int pid_ = -1;
};

} // namespace tk::server::test
