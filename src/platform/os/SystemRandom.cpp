/*
 * Fills a buffer from the kernel's random source and spells it as hex, giving nothing if the
 * source fails.
 */
#include "platform/os/SystemRandom.h"

#include <cerrno>
#include <vector>

#include <sys/random.h>

namespace tk {

std::optional<std::string> SystemRandom::Hex(size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    size_t filled = 0;
    while (filled < bytes) {
        // May return fewer bytes than asked, so each call continues after those already filled.
        ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += static_cast<size_t>(got);
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (unsigned char b : raw) {
        // High half first: 0xa7 gives "a7".
        hex.push_back(DIGITS[b >> 4]);
        hex.push_back(DIGITS[b & 15]);
    }
    return hex;
}

} // namespace tk
