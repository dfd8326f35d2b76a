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

// Spawns the server with stderr on a pipe; the pid, and the pipe's read end.
int Spawn(const std::vector<std::string>& args, int& errorPipe)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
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
    close(fds[1]);
    errorPipe = fds[0];
    return pid;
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
    int pid = Spawn(args, pipe);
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
    int pipe = -1;
    pid_ = Spawn(all, pipe);
    if (pid_ < 0)
        return;
    // The first line names the address it serves.
    FILE* in = fdopen(pipe, "r");
    char line[512];
    while (fgets(line, sizeof line, in))
        if (const char* at = std::strstr(line, "serving http://127.0.0.1:")) {
            port_ = std::atoi(at + std::strlen("serving http://127.0.0.1:"));
            break;
        }
    // Keep draining the access log so the child never blocks on a full pipe.
    std::thread([in] {
        char rest[4096];
        while (fgets(rest, sizeof rest, in)) {
        }
        fclose(in);
    }).detach();
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        StatusOf(pid_);
    }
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
