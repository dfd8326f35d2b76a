/*
 * Checks an address, starts the system opener on it as a child process and reports a bad end on
 * stderr. Open asks Refusal first, spawns the child, counts it in the shared Running record and
 * gives its pid to a detached thread. That thread, in WaitFor, reaps the child and takes the count
 * down again, while WaitForOpeners sleeps on the same record until the count is zero or the time
 * is up.
 */
#include "platform/os/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace tk {

namespace {

// Openers still running. Never destroyed: a waiting thread may outlive the
// statics of a program that is exiting.
struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};
Running& running()
{
    static Running* r = new Running;
    return *r;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

void WaitFor(pid_t pid, std::string address)
{
    int status = 0;
    pid_t done;
    // A signal can interrupt the wait; without the retry the child would stay unreaped and its
    // failure unreported.
    do
        done = waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "warning: %s could not open %s (exit status %d)\n", LinkOpener::OPENER, address.c_str(),
            WEXITSTATUS(status));
    else if (done == pid && WIFSIGNALED(status))
        std::fprintf(stderr, "warning: %s was ended by signal %d while opening %s\n", LinkOpener::OPENER,
            WTERMSIG(status), address.c_str());
    Running& r = running();
    std::lock_guard lock(r.mutex);
    // Comes after the warnings, so once WaitForOpeners sees zero they have been printed.
    --r.count;
    r.ended.notify_all();
}

} // namespace

std::string LinkOpener::Refusal(std::string_view address)
{
    if (address.empty())
        return "an empty address";
    // As unsigned char, bytes from 0x80 up compare above 0x20 and pass; a signed char would make
    // them negative and refuse them.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f)
            return "the address holds a space or a control character";
    std::string_view rest;
    if (StartsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (StartsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else if (StartsWithNoCase(address, "mailto:"))
        rest = address.substr(7);
    else
        return "only http, https and mailto addresses are opened";
    if (rest.empty() || rest.front() == '/')
        return "the address names no host or recipient";
    return "";
}

LinkOpener::Result LinkOpener::Open(std::string_view address)
{
    if (std::string why = Refusal(address); !why.empty())
        return { false, "refused to open \"" + std::string(address.substr(0, 200)) + "\": " + why };

    // argv needs a writable, null-terminated string, which a string_view does not promise.
    std::string target(address);
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    // Nothing to read for the opener; a clean signal state whatever the game
    // has blocked or ignored.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    // Ignored signals stay ignored across exec, so an empty mask is not enough: these two are put
    // back to their default action by name.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // A writable copy for argv. The assert compares lengths only, so this text and OPENER must be
    // changed together.
    char program[] = "xdg-open";
    static_assert(sizeof(program) == std::char_traits<char>::length(OPENER) + 1);
    char* argv[] = { program, target.data(), nullptr };
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program, &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number itself; errno is not the place to look.
    if (error != 0)
        return { false, std::string("cannot start ") + OPENER + ": " + std::strerror(error) };

    Running& r = running();
    {
        // Counted before the thread starts, so WaitFor cannot take the count below zero.
        std::lock_guard lock(r.mutex);
        ++r.count;
    }
    std::thread(WaitFor, pid, std::move(target)).detach();
    return { true, "" };
}

bool LinkOpener::WaitForOpeners(double seconds)
{
    Running& r = running();
    std::unique_lock lock(r.mutex);
    // The count is tested before sleeping, so with no opener running this returns true at once,
    // even for zero seconds.
    return r.ended.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return r.count == 0; });
}

} // namespace tk
