#pragma once
// A plain TCP connection to a loopback port, for what an HTTP client library
// hides: silence, half a request, a body that never ends, and whether the
// server has closed its side.

#include <chrono>
#include <string>

namespace tk::server::test {

class RawConnection {
public:
    // Connects to 127.0.0.1:port; open() is false when it could not.
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool open() const { return fd_ >= 0; }
    // False once the server refuses more (closed or reset).
    bool Send(const std::string& bytes);
    // Reads one reply (its header and a Content-Length body); empty when the
    // connection ended or `timeout` passed first.
    std::string ReadReply(std::chrono::milliseconds timeout);
    // Everything the server sends until it closes, or `timeout` passes.
    std::string ReadToEnd(std::chrono::milliseconds timeout);
    // True when the server closes (or resets) the connection within
    // `timeout`; what it sent before is dropped.
    bool ClosedWithin(std::chrono::milliseconds timeout);
    // True when the server has already closed or reset it (no waiting).
    bool ClosedNow() { return ClosedWithin(std::chrono::milliseconds(0)); }

private:
    // Appends what arrives before `deadline`; false when nothing did (the
    // connection ended or the time passed).
    bool ReadMore(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string pending_;
};

} // namespace tk::server::test
