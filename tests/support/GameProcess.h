#pragma once
// The game's executable as a child process, for what only real processes
// show: exit statuses, a lock held by one process and met by another, a
// process stopped or killed while it holds it. Its stderr goes to a file.

#include <csignal>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tk::test {

class GameProcess {
public:
    // Starts the game with `args`; pid() is -1 when it could not start.
    explicit GameProcess(const std::vector<std::string>& args);
    // Kills it if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Sends `signal`; SIGSTOP returns once the game has stopped.
    void Signal(int signal);
    // Waits for the end: the exit status, or 128 + the signal.
    int Wait();
    // Whether it has ended (collecting its status when it has).
    bool Ended();
    // What it wrote to stderr so far.
    std::string Errors() const;

    // Runs the game to its end; its exit status and stderr.
    static int Run(const std::vector<std::string>& args, std::string* errors = nullptr);

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string errorFile_;
};

} // namespace tk::test
