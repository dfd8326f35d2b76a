#pragma once
// Random bytes from the operating system, for identifiers that must not be
// guessed or repeated (the device id, idempotency keys). Separate from the
// game's seeded generator: drawing here never changes what a seeded run
// does.

#include <optional>
#include <string>

namespace tk {

class SystemRandom {
public:
    // `bytes` random bytes as lower-case hex (2 * bytes characters), or
    // nothing when the system has no randomness to give.
    static std::optional<std::string> Hex(size_t bytes);
};

} // namespace tk
