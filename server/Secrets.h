#pragma once
// Random identifiers and one-way hashes: what session tickets and ids are made of.

#include <cstddef>
#include <string>
#include <string_view>

namespace tk::server {

class Secrets {
public:
    // `count` bytes from the kernel's random source, as lower-case hex.
    static std::string RandomHex(size_t count);
    // 16 upper-case hex digits, the shape of PlayFab's player and item ids.
    static std::string RandomId();
    // SHA-256 of `text`, as lower-case hex.
    static std::string Sha256Hex(std::string_view text);
};

} // namespace tk::server
