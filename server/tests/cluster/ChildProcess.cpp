/*
 * Starts a program with posix_spawn and keeps its process id as the only state. The id is positive
 * while there is a child to signal or reap, and -1 after a failed start or once Wait has reaped
 * it.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tk::server::test {

ChildProcess::ChildProcess(const ChildProgram& program)
{
    std::vector<std::string> all = { program.executable };
    all.insert(all.end(), program.args.begin(), program.args.end());
    std::vector<char*> argv;
    // argv points into these strings, so the list must be complete before this loop and outlive
    // the spawn; the same holds for variables and envp.
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables = program.environment;
    for (char** at = environ; *at; ++at)
        variables.emplace_back(*at); // ours after theirs: the first of a name wins
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = program.outputPath.empty() ? "/dev/null" : program.outputPath;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The actions run in the order added, so a descriptor mapped to 1 or 2 here replaces the
    // output set up above.
    for (auto [ours, theirs] : program.descriptors)
        posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.executable.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        Signal(SIGTERM);
        Wait();
    }
}

int ChildProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    // A signal handled by this process can interrupt the wait, which is then resumed.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A reaped id may be reused by the system, so it must not be signalled again.
    pid_ = -1;
    // A child ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::Signal(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

int ChildProcess::Run(const ChildProgram& program)
{
    ChildProcess child(program);
    return child.running() ? child.Wait() : -1;
}

} // namespace tk::server::test
