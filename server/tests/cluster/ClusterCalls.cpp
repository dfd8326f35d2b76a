/*
 * Wraps single requests to a port on loopback and picks out of the JSON replies what the tests
 * compare. The calls report failure through the returned value: SignIn by empty strings,
 * HoldingsOf by -1 in both fields.
 */
#include "ClusterCalls.h"

#include <httplib.h>

namespace tk::server::test {

HttpReply Call(int port, const std::string& call, const Json& body, const std::string& ticket, const std::string& requestId)
{
    // An empty requestId is passed on as no id at all, not as an empty one.
    return Send(port, call, body.dump(), "application/json", ticket,
        requestId.empty() ? std::nullopt : std::optional<std::string>(requestId));
}

HttpReply Get(int port, const std::string& path)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    auto result = client.Get(path.c_str());
    HttpReply reply;
    if (result) {
        reply.status = result->status;
        // Parsing without exceptions turns a body that is not JSON into a discarded value, so the
        // status still reaches the caller.
        reply.body = Json::parse(result->body, nullptr, false);
    }
    return reply;
}

bool IsErrorEnvelope(const HttpReply& reply)
{
    const Json& body = reply.body;
    // The order matters: the type and presence tests guard the lookups after them, as indexing a
    // missing key of a const object is undefined.
    return reply.status >= 400 && body.is_object() && !body.contains("data") && body.value("code", 0) == reply.status
        && body.contains("error") && body["error"].is_string() && body.contains("errorCode")
        && body["errorCode"].is_number_integer();
}

Account SignIn(int port, const std::string& deviceId)
{
    HttpReply reply = Call(port, "LoginWithCustomID", { { "TitleId", "TUMBLEKIN" }, { "CustomId", deviceId }, { "CreateAccount", true } });
    if (reply.status != 200)
        return {};
    const Json& data = reply.body["data"];
    return { data.value("PlayFabId", ""), data.value("SessionTicket", "") };
}

Holdings HoldingsOf(int port, const std::string& ticket, const std::string& itemId)
{
    HttpReply reply = Call(port, "GetUserInventory", Json::object(), ticket);
    if (reply.status != 200)
        return {};
    const Json& data = reply.body["data"];
    Holdings holdings;
    holdings.balance = data["VirtualCurrency"].value("GD", 0);
    // The field starts at -1, so without this two matching items would count as 1.
    holdings.items = 0;
    for (const Json& item : data["Inventory"])
        if (item.value("ItemId", "") == itemId)
            ++holdings.items;
    return holdings;
}

} // namespace tk::server::test
