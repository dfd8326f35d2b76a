/*
 * Talks to a loopback server with bare socket calls and keeps bytes that were received but not yet
 * handed out in one buffer. ReadReply and ReadToEnd both fill that buffer through ReadMore, so
 * bytes that arrive behind one reply wait for the next read. Each waiting call turns its timeout
 * into one deadline up front, so many small arrivals cannot stretch the wait. ClosedWithin
 * bypasses the buffer and drops what it receives, so wanted replies have to be read before it is
 * called.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tk::server::test {

RawConnection::RawConnection(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set only after connect succeeded; on the early returns fd_ stays -1, which open() and the
    // destructor rely on.
    fd_ = fd;
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        close(fd_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_)
    , pending_(std::move(other.pending_))
{
    // Without this both destructors would close the same descriptor number.
    other.fd_ = -1;
}

bool RawConnection::Send(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would end the test program.
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawConnection::ReadMore(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready { fd_, POLLIN, 0 };
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char buffer[16384];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
}

std::string RawConnection::ReadReply(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        size_t end = pending_.find("\r\n\r\n");
        // In a do-while, continue jumps to the condition, so an unfinished header leads to
        // ReadMore.
        if (end == std::string::npos)
            continue;
        size_t length = 0;
        size_t at = pending_.find("Content-Length: ");
        // A match beyond the header's end belongs to a body or a later reply, so the length stays
        // 0.
        if (at != std::string::npos && at < end)
            length = std::strtoul(pending_.c_str() + at + 16, nullptr, 10);
        // With the blank line found at 60 and Content-Length 5, the reply is complete at 60 + 4 +
        // 5 = 69 bytes.
        if (pending_.size() >= end + 4 + length) {
            std::string reply = pending_.substr(0, end + 4 + length);
            pending_.erase(0, reply.size());
            return reply;
        }
    } while (ReadMore(deadline));
    return {};
}

std::string RawConnection::ReadToEnd(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ReadMore(deadline)) {
    }
    return std::exchange(pending_, std::string());
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready { fd_, POLLIN, 0 };
        // Clamped because poll takes a negative timeout as waiting forever.
        int n = poll(&ready, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (n <= 0)
            return false;
        char buffer[16384];
        ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
}

} // namespace tk::server::test
