#pragma once
// Calls to an instance or the proxy in the words of the cluster's tests.

#include <string>

#include "ServerFixture.h"

namespace tk::server::test {

struct Account {
    std::string playFabId;
    std::string ticket;
};

HttpReply Call(int port, const std::string& call, const Json& body, const std::string& ticket = "",
    const std::string& requestId = "");

// GET of `path` (an operator's page such as /healthz).
HttpReply Get(int port, const std::string& path);

// True for a refusal in the protocol's envelope: a JSON object with the
// error's name and code, an HTTP status equal to its code, and no "data".
bool IsErrorEnvelope(const HttpReply& reply);

// Signs `deviceId` in (made when new); an empty ticket when it failed.
Account SignIn(int port, const std::string& deviceId);

// The caller's GD balance and how many of `itemId` it holds; -1 and -1 when
// the inventory could not be read.
struct Holdings {
    int balance = -1;
    int items = -1;
};
Holdings HoldingsOf(int port, const std::string& ticket, const std::string& itemId);

} // namespace tk::server::test
