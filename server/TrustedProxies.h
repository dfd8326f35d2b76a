#pragma once
// The proxies whose X-Forwarded-For is believed: exact addresses or CIDR
// ranges, IPv4 or IPv6. A connection from anywhere else is its own client,
// whatever it claims.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace tk::server {

class TrustedProxies {
public:
    // "ADDR" or "ADDR/BITS" each; nothing (and the bad entry in `error`)
    // when one is neither.
    static std::optional<TrustedProxies> Parse(const std::vector<std::string>& entries, std::string& error);

    bool Contains(const boost::asio::ip::address& address) const;
    bool empty() const { return ranges_.empty(); }

    // The client of a request that came from `peer` with the X-Forwarded-For
    // fields `forwarded` (in the order received): from a trusted proxy, the
    // last listed address that is not itself a trusted proxy; else `peer`.
    std::string ClientAddress(const std::string& peer, const std::vector<std::string_view>& forwarded) const;

private:
    struct Range {
        boost::asio::ip::address network;
        int bits;
    };
    std::vector<Range> ranges_;
};

} // namespace tk::server
