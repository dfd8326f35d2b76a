// Behind a proxy the client is the address the proxy forwards, but only a
// proxy the operator named is believed: anyone else's X-Forwarded-For is
// ignored, so it cannot dodge a limit or take another's place.

#include <boost/asio/ip/address.hpp>

#include "ServerFixture.h"
#include "TrustedProxies.h"

namespace tk::server::test {

TEST(TrustedProxies, NameTheClientOnlyWhenTheConnectionComesFromOne)
{
    std::string error;
    auto proxies = TrustedProxies::Parse({ "127.0.0.1", "10.1.0.0/16", "fd00::/8" }, error);
    ASSERT_TRUE(proxies) << error;
    struct Case {
        const char* peer;
        std::vector<std::string_view> forwarded;
        const char* client;
    };
    const Case cases[] = {
        { "127.0.0.1", { "203.0.113.7" }, "203.0.113.7" },
        { "10.1.200.3", { "203.0.113.7" }, "203.0.113.7" }, // inside the range
        { "10.2.0.1", { "203.0.113.7" }, "10.2.0.1" }, // outside it
        { "198.51.100.9", { "203.0.113.7" }, "198.51.100.9" }, // no proxy of ours
        { "127.0.0.1", {}, "127.0.0.1" },
        // A client's own header comes first; the proxy appends what it saw.
        { "127.0.0.1", { "192.0.2.1, 203.0.113.7" }, "203.0.113.7" },
        { "127.0.0.1", { "192.0.2.1", "203.0.113.7" }, "203.0.113.7" },
        // Proxies in a row: the first address no trusted proxy added.
        { "127.0.0.1", { "203.0.113.7, 10.1.0.5" }, "203.0.113.7" },
        { "fd00::2", { "2001:db8::1" }, "2001:db8::1" },
        { "::ffff:127.0.0.1", { "203.0.113.7" }, "203.0.113.7" },
        // Nothing believable: the proxy itself, or the last good entry.
        { "127.0.0.1", { "not-an-address" }, "127.0.0.1" },
        { "127.0.0.1", { "192.0.2.1, junk, 10.1.0.5" }, "10.1.0.5" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(proxies->ClientAddress(c.peer, c.forwarded), c.client) << c.peer;

    for (const char* bad : { "localhost", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/x", "1.2.3.4/-1" }) {
        error.clear();
        EXPECT_FALSE(TrustedProxies::Parse({ bad }, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

class ForwardedFor : public ServerFixture {
protected:
    void Configure(TitleConfig& t) override
    {
        t.limits.addressRequestBurst = 3;
        t.limits.addressRequestsPerSecond = 1;
    }
    void ConfigureServer(BackendOptions& options) override { options.trustedProxies = proxies; }
    // Spends `address`'s whole burst; then whether its next call is refused.
    bool SpentAndRefused(const std::string& address)
    {
        forwardedFor = address;
        for (int i = 0; i < 3; ++i)
            Post("GetUserInventory", Json::object());
        return Post("GetUserInventory", Json::object()).status == 429;
    }
    std::vector<std::string> proxies = { "127.0.0.0/8" };
};

TEST_P(ForwardedFor, FromATrustedProxyEachClientHasItsOwnLimit)
{
    EXPECT_TRUE(SpentAndRefused("203.0.113.7"));
    // Another player behind the same proxy is not held up, nor does a
    // client's own header, which the proxy passes on, move it elsewhere.
    forwardedFor = "203.0.113.8";
    EXPECT_NE(Post("GetUserInventory", Json::object()).status, 429);
    forwardedFor = "198.51.100.1, 203.0.113.7";
    EXPECT_EQ(Post("GetUserInventory", Json::object()).status, 429);
}

class UntrustedForwardedFor : public ForwardedFor {
protected:
    void SetUp() override
    {
        proxies = { "192.0.2.1" };
        ForwardedFor::SetUp();
    }
};

TEST_P(UntrustedForwardedFor, FromAnyoneElseItIsIgnored)
{
    EXPECT_TRUE(SpentAndRefused("203.0.113.7"));
    forwardedFor = "203.0.113.8";
    EXPECT_EQ(Post("GetUserInventory", Json::object()).status, 429);
}

TK_ON_EACH_ENGINE(ForwardedFor);
TK_ON_EACH_ENGINE(UntrustedForwardedFor);

} // namespace tk::server::test
