#include "ServerProcess.h"

#include <csignal>
#include <cstdlib>
#include <thread>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tk::server::test {

namespace {

// Spawns the server with stdout on a pipe (its first line is the address it
// serves) and stderr on another, or on the test's own when `errorPipe` is
// null; the pid.
int Spawn(const std::vector<std::string>& args, int* outputPipe, int* errorPipe)
{
    int out[2] = { -1, -1 }, err[2] = { -1, -1 };
    if ((outputPipe && pipe(out) != 0) || (errorPipe && pipe(err) != 0))
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (auto [fds, target] : { std::pair { out, STDOUT_FILENO }, { err, STDERR_FILENO } })
        if (fds[1] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], target);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        }
    std::vector<std::string> all = { TK_SERVER_EXE };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TK_SERVER_EXE, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    for (auto [fds, end] : { std::pair { out, outputPipe }, { err, errorPipe } })
        if (end) {
            close(fds[1]);
            *end = fds[0];
        }
    return pid;
}

// Reads `fd` to its end on a thread of its own, so the child never blocks
// on a full pipe.
void Drain(int fd)
{
    std::thread([fd] {
        char rest[4096];
        while (read(fd, rest, sizeof rest) > 0) {
        }
        close(fd);
    }).detach();
}

int StatusOf(int pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int ServerProcess::Run(const std::vector<std::string>& args, std::string* errors)
{
    int pipe = -1;
    int pid = Spawn(args, nullptr, &pipe);
    if (pid < 0)
        return -1;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipe, buffer, sizeof buffer)) > 0)
        if (errors)
            errors->append(buffer, static_cast<size_t>(got));
    close(pipe);
    return StatusOf(pid);
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& listen)
{
    std::vector<std::string> all = args;
    all.insert(all.end(), { "--listen", listen });
    int output = -1, errors = -1;
    pid_ = Spawn(all, &output, &errors);
    if (pid_ < 0)
        return;
    Drain(errors);
    // The first line is the address it serves, "127.0.0.1:PORT".
    FILE* in = fdopen(output, "r");
    char line[512];
    if (fgets(line, sizeof line, in) && std::strncmp(line, "127.0.0.1:", 10) == 0)
        port_ = std::atoi(line + 10);
    Drain(dup(output));
    fclose(in);
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        StatusOf(pid_);
    }
}

void ServerProcess::Signal(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

int ServerProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = StatusOf(pid_);
    pid_ = -1;
    return status;
}

void ServerProcess::Kill9()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        StatusOf(pid_);
        pid_ = -1;
    }
}

} // namespace tk::server::test
