/*
 * Hands out one random key per pair of call and body and repeats it until the pair is settled, so
 * asking again for the same pair yields the same key.
 */
#include "online/RetryKeys.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace tk::game {

std::string RetryKeys::NewKey()
{
    std::random_device source;
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string key;
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = source();
        for (int i = 0; i < 8; ++i, bits >>= 4)
            key += DIGITS[bits & 0xf];
    }
    return key;
}

bool RetryKeys::IsValidKey(const std::string& key)
{
    return !key.empty() && key.size() <= MAX_KEY_LENGTH
        && std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 127; });
}

std::string RetryKeys::For(const std::string& call, const std::string& body)
{
    // try_emplace leaves a known pair's key alone; a new pair starts with an empty string, which
    // is filled here.
    auto [it, added] = keys_.try_emplace(call + "\n" + body);
    if (added)
        it->second = NewKey();
    return it->second;
}

void RetryKeys::Settle(const std::string& call, const std::string& body) { keys_.erase(call + "\n" + body); }

} // namespace tk::game
