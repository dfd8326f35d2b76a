/*
 * Works out which address a request counts as coming from. Parse turns the configured entries into
 * ranges, Contains tests an address against them by prefix, and ClientAddress uses that test to
 * walk the forwarded list back towards the client. Addresses on both sides are first reduced to
 * plain IPv4 where they carry one, so a mapped peer still matches an IPv4 range.
 */
#include "TrustedProxies.h"

#include <array>

namespace tk::server {

namespace ip = boost::asio::ip;

namespace {

// IPv4-mapped IPv6 addresses are the IPv4 address they carry.
ip::address Plain(ip::address address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return ip::make_address_v4(ip::v4_mapped, address.to_v6());
    return address;
}

// Drops the blanks that may surround an entry of a comma-separated list. Empty text, a host name
// or an address with a port gives nothing.
std::optional<ip::address> AddressOf(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    boost::system::error_code ec;
    ip::address address = ip::make_address(std::string(text), ec);
    if (ec)
        return std::nullopt;
    return Plain(address);
}

// The address as bytes, IPv4 in 4 and IPv6 in 16.
std::array<unsigned char, 16> Bytes(const ip::address& address, size_t& size)
{
    std::array<unsigned char, 16> bytes {};
    if (address.is_v4()) {
        auto v4 = address.to_v4().to_bytes();
        std::copy(v4.begin(), v4.end(), bytes.begin());
        size = 4;
    } else {
        bytes = address.to_v6().to_bytes();
        size = 16;
    }
    return bytes;
}

// Compares the first `bits` bits. Addresses of different families never match, and 0 bits match
// every address of the same family.
bool SamePrefix(const ip::address& a, const ip::address& b, int bits)
{
    if (a.is_v4() != b.is_v4())
        return false;
    size_t size = 0;
    auto x = Bytes(a, size);
    auto y = Bytes(b, size);
    for (size_t i = 0; i < size && bits > 0; ++i, bits -= 8) {
        // Whole bytes first, then what remains: /20 compares two full bytes, then the third under
        // the mask 0xF0, and the loop ends as `bits` falls below zero.
        unsigned mask = bits >= 8 ? 0xFFu : (0xFFu << (8 - bits)) & 0xFFu;
        if ((x[i] & mask) != (y[i] & mask))
            return false;
    }
    return true;
}

} // namespace

std::optional<TrustedProxies> TrustedProxies::Parse(const std::vector<std::string>& entries, std::string& error)
{
    TrustedProxies proxies;
    for (const std::string& entry : entries) {
        size_t slash = entry.find('/');
        auto address = AddressOf(std::string_view(entry).substr(0, slash));
        // The limit follows the reduced address: an IPv4-mapped entry counts as IPv4 and takes at
        // most 32 bits, even though it was written as IPv6.
        int max = address && address->is_v4() ? 32 : 128;
        int bits = max;
        if (address && slash != std::string::npos) {
            std::string digits = entry.substr(slash + 1);
            // Stays -1 unless one to three digits follow the slash, so "/", "/+8" and "/1000" are
            // refused. The length limit also keeps stoi from overflowing.
            bits = -1;
            if (!digits.empty() && digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos)
                bits = std::stoi(digits);
        }
        if (!address || bits < 0 || bits > max) {
            error = "--trusted-proxy takes ADDR or ADDR/BITS, not \"" + entry + "\"";
            return std::nullopt;
        }
        // Bits beyond the prefix may be set in the entry, as SamePrefix masks both sides.
        proxies.ranges_.push_back({ *address, bits });
    }
    return proxies;
}

bool TrustedProxies::Contains(const ip::address& address) const
{
    const ip::address plain = Plain(address);
    for (const Range& range : ranges_)
        if (SamePrefix(range.network, plain, range.bits))
            return true;
    return false;
}

std::string TrustedProxies::ClientAddress(const std::string& peer, const std::vector<std::string_view>& forwarded) const
{
    auto from = AddressOf(peer);
    // The peer is returned as it was given, and the forwarded fields are not looked at.
    if (!from || !Contains(*from))
        return peer;
    // Each proxy appends the address it saw: read from the right and stop at
    // the first that no trusted proxy added. A malformed entry ends the
    // walk there: whatever lies left of it cannot be believed.
    std::string client = peer;
    // Fields are taken last to first and each is read from its right end: the fields "a, b" and
    // "c" are visited as c, b, a.
    for (auto field = forwarded.rbegin(); field != forwarded.rend(); ++field) {
        std::string_view list = *field;
        while (!list.empty()) {
            size_t comma = list.rfind(',');
            std::string_view item = comma == std::string_view::npos ? list : list.substr(comma + 1);
            list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
            auto address = AddressOf(item);
            if (!address)
                return client;
            client = address->to_string();
            if (!Contains(*address))
                return client;
        }
    }
    // Reached when every listed address is a trusted proxy, which makes the leftmost one the
    // client, or when nothing was listed, which leaves the peer.
    return client;
}

} // namespace tk::server
