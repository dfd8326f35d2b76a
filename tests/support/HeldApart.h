#pragma once
// A request kept out of the scripted transport's queue, unanswered: whatever
// waits for its reply (a busy flag, a routine) keeps waiting while the test
// answers the other requests by their places in the queue.
//
//     Playfab().MoreScores(0, nullptr); // a leaderboard page is loading
//     HeldApart page(*transport, *backend);
//     ...
//     page.Answer(EmptyPageData());

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/backend/BackendClient.h"
#include "support/ScriptedTransport.h"

namespace tk::test {

class HeldApart {
public:
    // Takes the newest held request.
    HeldApart(ScriptedTransport& transport, BackendClient& backend)
        : transport_(transport)
        , backend_(backend)
        , held_(std::move(transport.held.back()))
    {
        transport.held.pop_back();
    }

    void Answer(const nlohmann::json& data)
    {
        transport_.held.push_front(std::move(held_));
        transport_.ReplyData(0, data);
        backend_.DeliverReplies();
    }
    void Refuse(int code, const std::string& name)
    {
        transport_.held.push_front(std::move(held_));
        transport_.ReplyError(0, code, name);
        backend_.DeliverReplies();
    }

private:
    ScriptedTransport& transport_;
    BackendClient& backend_;
    ScriptedTransport::Held held_;
};

} // namespace tk::test
