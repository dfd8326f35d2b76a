#pragma once
// Idempotency keys for the backend's X-Request-Id header.

#include <string>

namespace tk {

// A fresh idempotency key: 128 random bits from the system, as hex. Keep it
// with whatever a retry needs and send it again with the retry.
std::string NewRequestId();

} // namespace tk
