/*
 * Launches the driver in its own process group, polls its status address until it reports ready,
 * and later ends the whole group. Start loops over Ready and Exited, and runs Stop before
 * reporting an early exit or a timeout. The pid is forgotten once the child is reaped, while the
 * group id stays until Stop, so helpers that outlive the driver can still be signalled.
 */
#include "DriverProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "JsonHttp.h"

namespace tk::browser {

namespace {

// A loopback port nobody listens on now.
int FreeDriverPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The port stays 0, which lets bind pick a free one; getsockname then reads back which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

std::string DriverLogTail(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // A log of 5000 bytes gives substr(3000), its last 2000.
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

} // namespace

bool DriverProcess::Start(const std::string& executable, const std::string& logPath, double readySeconds,
    std::string& error)
{
    if (access(executable.c_str(), X_OK) != 0) {
        error = executable + " is not installed (" + std::strerror(errno) + "): run scripts/setup";
        return false;
    }
    const int port = FreeDriverPort();
    if (port == 0) {
        error = "no free loopback port";
        return false;
    }
    url_ = "http://127.0.0.1:" + std::to_string(port);
    const std::string portFlag = "--port=" + std::to_string(port);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal counts only from the prctl call on. If the parent died before that, the
        // parent pid has changed and the child must leave by itself.
        if (getppid() != parent)
            _exit(127);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int none = open("/dev/null", O_RDONLY);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        if (none >= 0)
            dup2(none, STDIN_FILENO);
        execl(executable.c_str(), executable.c_str(), portFlag.c_str(), "--allowed-ips=127.0.0.1",
            static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test program, and the parent's loop sees the exit.
        _exit(127);
    }
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(pid_, pid_);
    group_ = pid_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(readySeconds);
    while (!Ready()) {
        if (Exited()) {
            Stop();
            error = executable + " exited before it was ready: " + DriverLogTail(logPath);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Stop();
            error = executable + " was not ready within the time limit: " + DriverLogTail(logPath);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool DriverProcess::Ready() const
{
    JsonReply reply = SendJson("GET", url_ + "/status", nullptr, 2);
    // Before the driver listens the status is 0, which counts as not ready yet, as does a reply
    // without the flag.
    return reply.status == 200 && reply.body.is_object() && reply.body.value(nlohmann::json::json_pointer("/value/ready"), false);
}

bool DriverProcess::Exited()
{
    if (pid_ <= 0)
        return true;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs. Once it is reaped the system may reuse
    // the pid, so it is cleared.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
    }
    return false;
}

void DriverProcess::Stop()
{
    // Makes a repeated call harmless, such as the destructor's after a failed Start.
    if (group_ <= 0)
        return;
    kill(-group_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Exited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // What is left of the group (the browser's helpers, or the driver if it
    // lingered) goes now.
    kill(-group_, SIGKILL);
    // Still set only if the driver outlasted the five seconds; this reaps it after the SIGKILL.
    if (pid_ > 0)
        waitpid(pid_, nullptr, 0);
    pid_ = -1;
    group_ = -1;
}

} // namespace tk::browser
