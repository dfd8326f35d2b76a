/*
 * Send queues each exchange with its callback; a reply method later takes it out by index, fills
 * in the outcome and runs the callback. Later entries then move down by one, so index 0 remains
 * the front of the queue. ReplyData and ReplyError build a JSON envelope and go through Reply,
 * while FailTransport marks the exchange failed and sets no status or body.
 */
#pragma once
// A backend transport for tests: holds every request until the test answers
// it, in whatever order the test chooses.

#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/BackendTransport.h"

namespace tk::test {

class ScriptedTransport final : public BackendTransport {
public:
    struct Held {
        HttpExchange exchange;
        Done done;
        nlohmann::json request() const { return nlohmann::json::parse(exchange.body); }
    };

    void Send(HttpExchange exchange, Done done) override { held.push_back({ std::move(exchange), std::move(done) }); }

    // Answers the request at `index` (0: the oldest still held).
    void Reply(size_t index, long status, const std::string& body)
    {
        // The entry leaves the queue before its callback runs, so the callback can send new
        // requests without disturbing it. A bad index throws.
        Held h = std::move(held.at(index));
        held.erase(held.begin() + static_cast<long>(index));
        h.exchange.httpStatus = status;
        h.exchange.replyBody = body;
        h.done(std::move(h.exchange));
    }
    void ReplyData(size_t index, const nlohmann::json& data)
    {
        Reply(index, 200, nlohmann::json { { "code", 200 }, { "status", "OK" }, { "data", data } }.dump());
    }
    void ReplyError(size_t index, int code, const std::string& name, const std::string& message = "refused")
    {
        Reply(index, 400,
            nlohmann::json { { "code", 400 }, { "status", "BadRequest" }, { "error", name }, { "errorCode", code },
                { "errorMessage", message } }
                .dump());
    }
    void FailTransport(size_t index)
    {
        Held h = std::move(held.at(index));
        held.erase(held.begin() + static_cast<long>(index));
        h.exchange.transportFailed = true;
        h.exchange.transportError = "scripted failure";
        h.done(std::move(h.exchange));
    }

    std::deque<Held> held;
};

} // namespace tk::test
