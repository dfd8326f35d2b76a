// Request rates per session and per address, and failed sign-ins per id and
// address: refused with 429 and a Retry-After, and allowed again once the
// time has passed.

#include "ServerFixture.h"

namespace tk::server::test {

class Limits : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        t.limits.ticketRequestBurst = 5;
        t.limits.ticketRequestsPerSecond = 1;
        t.limits.failedLoginsPerAddress = 3;
        t.limits.failedLoginWindowSeconds = 60;
    }
};

TEST_P(Limits, ASessionThatCallsTooOftenWaitsForItsRetryAfter)
{
    const std::string ticket = NewPlayer(1);
    const std::string other = NewPlayer(2);
    for (int i = 0; i < 5; ++i)
        Data(Post("GetUserInventory", Json::object(), ticket));
    HttpReply limited = Post("GetUserInventory", Json::object(), ticket);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(Error(limited), "APIClientRequestRateLimitExceeded");
    EXPECT_EQ(limited.retryAfter, "1");
    Data(Post("GetUserInventory", Json::object(), other)); // another session is not held up
    AdvanceClock(1000);
    Data(Post("GetUserInventory", Json::object(), ticket));
}

TEST_P(Limits, ARateLimitedWriteIsNotTheAnswerOfItsKey)
{
    const std::string ticket = NewPlayer(1);
    for (int i = 0; i < 5; ++i)
        Data(Post("GetUserInventory", Json::object(), ticket));
    const Json add = { { "VirtualCurrency", "GD" }, { "Amount", 10 } };
    EXPECT_EQ(Error(Post("AddUserVirtualCurrency", add, ticket, "add-1")), "APIClientRequestRateLimitExceeded");
    AdvanceClock(1000);
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", add, ticket, "add-1"))["Balance"], 10);
}

TEST_P(Limits, FailedSignInsSlowDownThatIdFromThatAddressOnly)
{
    const Json unknown = { { "TitleId", title.titleId }, { "CustomId", DeviceId(404) } };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Error(Post("LoginWithCustomID", unknown)), "AccountNotFound");
    // Now even a good sign-in of that id waits: it has used its tries here.
    Json create = unknown;
    create["CreateAccount"] = true;
    HttpReply slowed = Post("LoginWithCustomID", create);
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(Error(slowed), "FailedLoginAttemptRateLimitExceeded");
    EXPECT_EQ(slowed.retryAfter, "20");
    // Another player at the same address signs in as usual.
    NewPlayer(1);
    AdvanceClock(20 * 1000);
    NewPlayer(404);
}

class AddressLimits : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        t.limits.addressRequestBurst = 4;
        t.limits.addressRequestsPerSecond = 2;
    }
};

TEST_P(AddressLimits, AnAddressThatCallsTooOftenIsRefusedWhateverItSends)
{
    const std::string ticket = NewPlayer(1);
    for (int i = 0; i < 3; ++i)
        Data(Post("GetUserInventory", Json::object(), ticket));
    HttpReply limited = PostRaw("GetUserInventory", "not even JSON", "text/plain", ticket);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(Error(limited), "APIClientRequestRateLimitExceeded");
    EXPECT_EQ(limited.retryAfter, "1");
    AdvanceClock(500);
    Data(Post("GetUserInventory", Json::object(), ticket));
}

TK_ON_EACH_ENGINE(Limits);
TK_ON_EACH_ENGINE(AddressLimits);

} // namespace tk::server::test
