#pragma once
// Carries the requests a ScriptedTransport holds to a real backend server and
// hands its replies back, so that a test keeps the scripted transport's
// control over when replies arrive (or whether they are lost on the way
// back) while a real server does the work.

#include <functional>
#include <memory>
#include <string>

#include <httplib.h>

#include "support/ScriptedTransport.h"

namespace tk::test {

class ServerRelay {
public:
    // Login bodies get the server's `titleId` in place of the fixture's.
    ServerRelay(ScriptedTransport& transport, const std::string& baseUrl, std::string titleId)
        : transport_(transport)
        , client_(baseUrl)
        , titleId_(std::move(titleId))
    {
        client_.set_read_timeout(10, 0);
    }

    // Sends the oldest held request to the server; with `loseReply` the
    // server carries it out but the game hears nothing back (a timeout).
    void Forward(bool loseReply = false)
    {
        auto reply = Post(transport_.held.at(0).exchange);
        if (!reply || loseReply)
            transport_.FailTransport(0);
        else
            transport_.Reply(0, reply->status, reply->body);
    }
    // Sends the oldest held request to the server now but keeps its reply
    // from the game until the returned function hands it over (a reply
    // that comes late).
    std::function<void()> ForwardHoldingReply()
    {
        auto held = std::make_shared<ScriptedTransport::Held>(std::move(transport_.held.front()));
        transport_.held.pop_front();
        auto reply = std::make_shared<httplib::Result>(Post(held->exchange));
        return [this, held, reply] {
            transport_.held.push_front(std::move(*held));
            if (*reply)
                transport_.Reply(0, (*reply)->status, (*reply)->body);
            else
                transport_.FailTransport(0);
        };
    }
    // Forwards until nothing is held (requests that replies send included).
    void ForwardAll(BackendClient& client)
    {
        while (!transport_.held.empty()) {
            Forward();
            client.DeliverReplies();
        }
    }

private:
    httplib::Result Post(const HttpExchange& exchange)
    {
        httplib::Headers headers;
        if (!exchange.sessionTicket.empty())
            headers.emplace("X-Authorization", exchange.sessionTicket);
        if (!exchange.requestId.empty())
            headers.emplace("X-Request-Id", exchange.requestId);
        nlohmann::json body = nlohmann::json::parse(exchange.body);
        if (body.contains("TitleId"))
            body["TitleId"] = titleId_;
        return client_.Post("/Client/" + exchange.call, headers, body.dump(), "application/json");
    }

    ScriptedTransport& transport_;
    httplib::Client client_;
    std::string titleId_;
};

} // namespace tk::test
