/*
 * Spawns the game with its stdout discarded and its stderr in a scratch file, then follows it
 * through pid_ and status_. status_ stays at -1 until a waitpid() collects the child, and
 * whichever of Signal(), Wait() or Ended() does that stores the result. From then on they leave
 * the pid alone, since the kernel may give a collected pid to another process.
 */
#include "support/GameProcess.h"

#include <atomic>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FolderSnapshot.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace tk::test {

namespace {

// Exit status 3 gives 3, and death by SIGKILL (9) gives 128 + 9 = 137, as a shell reports it.
int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

} // namespace

GameProcess::GameProcess(const std::vector<std::string>& args)
{
    static std::atomic<int> serial { 0 };
    errorFile_ = ScratchPath("game-stderr-" + std::to_string(serial++));
    std::vector<std::string> all = { TK_GAME_EXE };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into `all`, which must be complete by now: a later insertion could move
    // the strings.
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // With pid_ at -1, Signal() does nothing, Wait() returns -1 and Ended() is true.
    if (posix_spawn(&pid_, TK_GAME_EXE, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess()
{
    // SIGKILL ends even a stopped child, and Wait() then collects it so that no zombie stays
    // behind.
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    ::unlink(errorFile_.c_str());
}

void GameProcess::Signal(int signal)
{
    if (pid_ <= 0 || status_ >= 0)
        return;
    ::kill(pid_, signal);
    // A stop takes hold some time after kill() returns, and until then the
    // game goes on writing: wait until it has stopped (or ended).
    if (signal == SIGSTOP) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WUNTRACED) == pid_ && !WIFSTOPPED(raw))
            status_ = StatusOf(raw);
    }
}

int GameProcess::Wait()
{
    if (pid_ > 0 && status_ < 0) {
        int raw = 0;
        if (::waitpid(pid_, &raw, 0) == pid_)
            status_ = StatusOf(raw);
    }
    return status_;
}

bool GameProcess::Ended()
{
    if (pid_ <= 0)
        return true;
    if (status_ < 0) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_)
            status_ = StatusOf(raw);
    }
    return status_ >= 0;
}

std::string GameProcess::Errors() const { return FileBytes(errorFile_); }

int GameProcess::Run(const std::vector<std::string>& args, std::string* errors)
{
    GameProcess game(args);
    int status = game.Wait();
    if (errors)
        *errors = game.Errors();
    return status;
}

} // namespace tk::test
