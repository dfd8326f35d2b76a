#pragma once
// What one HTTP connection may cost: the size of a request and how long each
// part of it may take to arrive.

#include <chrono>
#include <cstddef>

namespace tk::server {

using Milliseconds = std::chrono::milliseconds;

struct HttpLimits {
    size_t maxBodyBytes = 64 * 1024;
    size_t maxHeaderBytes = 16 * 1024;
    // A connection with no request under way (fresh, or after a reply).
    Milliseconds idleTimeout { 30000 };
    // From a request's first byte to the end of its header.
    Milliseconds headerTimeout { 5000 };
    // From the end of the header to the end of the body.
    Milliseconds bodyTimeout { 10000 };
    Milliseconds writeTimeout { 5000 };
};

} // namespace tk::server
