/*
 * Draws random bytes from the kernel and computes SHA-256 digests, giving both out as hex text
 * through the shared helper Hex.
 */
#include "Secrets.h"

#include <stdexcept>
#include <sys/random.h>
#include <vector>

#include <openssl/sha.h>

namespace tk::server {

namespace {

std::string Hex(const unsigned char* bytes, size_t count)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first: 0x3f becomes "3f".
        out.push_back(DIGITS[bytes[i] >> 4]);
        out.push_back(DIGITS[bytes[i] & 15]);
    }
    return out;
}

} // namespace

std::string Secrets::RandomHex(size_t count)
{
    std::vector<unsigned char> bytes(count);
    size_t filled = 0;
    // getrandom may return fewer bytes than asked for, so the loop goes on from where it stopped;
    // a negative result throws instead of leaving zeros in the buffer.
    while (filled < count) {
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0)
            throw std::runtime_error("no random bytes from the kernel");
        filled += static_cast<size_t>(got);
    }
    return Hex(bytes.data(), count);
}

std::string Secrets::RandomId()
{
    std::string id = RandomHex(8);
    // Digits sort below 'a' in ASCII, so only the letters change.
    for (char& c : id)
        if (c >= 'a')
            c = static_cast<char>(c - 'a' + 'A');
    return id;
}

std::string Secrets::Sha256Hex(std::string_view text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The length is passed along, so a zero byte in `text` does not end it.
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

} // namespace tk::server
