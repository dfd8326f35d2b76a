/*
 * Turns each Call into an HttpExchange, keeps its callbacks in pending_ and finds them again by id
 * when the answer comes back. Refused calls take the same way as sent ones: both end in the
 * deliver function, which queues a Finished under the shared mutex. DeliverReplies drains that
 * queue, and Complete sorts an answer into success or a BackendError and updates the session
 * ticket and the ban. pending_, the ticket and the counters have no lock, so Call, DeliverReplies
 * and WaitUntilAnswered belong on one thread.
 */
#include "platform/backend/BackendClient.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Assert.h"
#include "platform/core/JsonReader.h"
#include "wire/Calls.h"

namespace tk {

namespace {
BackendClient* g_currentClient = nullptr;

BackendError ConnectionError(std::string message, long httpStatus = 0)
{
    BackendError e;
    e.code = BackendError::CONNECTION_ERROR;
    e.error = "ConnectionError";
    e.errorMessage = std::move(message);
    e.httpStatus = httpStatus;
    return e;
}

// The texts of "errorDetails" that are strings under an object's keys; the
// rest of a malformed one is left out.
std::map<std::string, std::vector<std::string>> ErrorDetails(const nlohmann::json& reply)
{
    std::map<std::string, std::vector<std::string>> details;
    auto it = reply.find("errorDetails");
    if (it == reply.end() || !it->is_object())
        return details;
    for (const auto& [field, texts] : it->items()) {
        if (!texts.is_array())
            continue;
        std::vector<std::string>& kept = details[field];
        for (const auto& text : texts)
            if (text.is_string())
                kept.push_back(text.get<std::string>());
    }
    return details;
}
} // namespace

bool BackendError::IsConnectionProblem() const
{
    // Either sign is enough: a reply with HTTP 503 counts even if its body left the code at
    // UNKNOWN, while one with HTTP 500 needs one of the three codes.
    return code == CONNECTION_ERROR || code == SERVICE_UNAVAILABLE || code == DOWNSTREAM_SERVICE_UNAVAILABLE
        || (httpStatus >= 502 && httpStatus <= 504);
}

BackendClient::BackendClient(std::unique_ptr<BackendTransport> transport, BackendSettings settings)
    : transport_(std::move(transport))
    , settings_(std::move(settings))
    , finishedMutex_(std::make_shared<std::mutex>())
    , finished_(std::make_shared<std::vector<Finished>>())
    , spent_(std::make_shared<std::vector<nlohmann::json>>())
{
    TK_ASSERT(!g_currentClient, "only one BackendClient at a time");
    g_currentClient = this;
}

// Callbacks still in pending_ are dropped without running, since nothing drains the queue after
// this.
BackendClient::~BackendClient()
{
    // The transport's worker may still answer; it writes into the shared
    // queue, which outlives us, so nothing dangles.
    transport_.reset();
    g_currentClient = nullptr;
}

BackendClient* BackendClient::Current() { return g_currentClient; }

void BackendClient::Call(const std::string& call, nlohmann::json request, Success onSuccess, Failure onFailure,
    const std::string& requestId)
{
    uint64_t id = nextId_++;
    const bool badRequestId = !requestId.empty() && !wire::IsValidRequestId(requestId);
    // Fixed at the time of the call: a request already under way when the ban arrives is still
    // judged by its own reply.
    const bool afterBan = ban_.has_value();
    pending_.push_back({ id, call, std::move(onSuccess), std::move(onFailure), badRequestId, afterBan });
    ++inFlight_;

    HttpExchange exchange;
    exchange.call = call;
    // The title id goes into the body itself and replaces a TitleId from the caller, so a login
    // request has to be a JSON object, or null, which becomes one.
    if (wire::IsLoginCall(call))
        request["TitleId"] = settings_.titleId;
    else
        exchange.sessionTicket = sessionTicket_;
    exchange.body = request.dump();
    exchange.requestId = requestId;
    exchange.maxReplyBytes = wire::MaxReplyBytes(call);

    // Runs on the transport's thread: the decoding happens there, so that
    // the main thread only hands a finished document to its callback. The
    // reader bounds the nesting as it reads, so a deeply nested body is
    // refused before its levels are built; a body it refuses stays discarded.
    auto deliver = [mutex = finishedMutex_, finished = finished_, spent = spent_, id](HttpExchange done) {
        nlohmann::json reply(nlohmann::json::value_t::discarded);
        std::vector<std::string> refusal;
        if (!done.transportFailed)
            JsonReader::Parse(done.replyBody, "reply", reply, refusal);
        std::string().swap(done.replyBody);
        // Declared before the lock and therefore destroyed after it: the old documents are freed
        // with the mutex already released.
        std::vector<nlohmann::json> freeing;
        std::lock_guard lock(*mutex);
        finished->push_back({ id, std::move(done), std::move(reply) });
        freeing.swap(*spent); // freed as the lock is let go
    };
    if (settings_.baseUrl.empty()) {
        exchange.transportFailed = true;
        exchange.transportError = "no backend is configured";
        deliver(std::move(exchange));
        return;
    }
    if (badRequestId || afterBan) {
        // Answered like any reply, in frame step 2, never from inside Call.
        exchange.transportFailed = true;
        deliver(std::move(exchange));
        return;
    }
    exchange.url = settings_.baseUrl + "/Client/" + call;
    transport_->Send(std::move(exchange), std::move(deliver));
}

void BackendClient::DeliverReplies()
{
    {
        std::lock_guard lock(*finishedMutex_);
        if (finished_->empty())
            return;
        // The callbacks run from this batch without the lock. A Call made in one of them may be
        // refused at once and lock the queue through deliver, which would deadlock if the mutex
        // were still held; its answer waits for the next DeliverReplies.
        delivering_.swap(*finished_);
    }
    for (auto& done : delivering_) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == done.id; });
        if (it == pending_.end())
            continue;
        // Taken out before the callback runs, because a Call made there appends to pending_ and
        // may move its elements.
        Pending pending = std::move(*it);
        pending_.erase(it);
        --inFlight_;
        Complete(pending, done);
    }
    std::lock_guard lock(*finishedMutex_);
    for (auto& done : delivering_)
        spent_->push_back(std::move(done.reply));
    delivering_.clear();
}

bool BackendClient::WaitUntilAnswered(double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        {
            std::lock_guard lock(*finishedMutex_);
            // With 3 in flight and 2 queued it sleeps and looks again; with none in flight it
            // returns true at once. Ids grow from call to call, so answers queued as 5, 3, 4 are
            // put back as 3, 4, 5.
            if (finished_->size() >= inFlight_) {
                std::sort(finished_->begin(), finished_->end(),
                    [](const Finished& a, const Finished& b) { return a.id < b.id; });
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void BackendClient::Complete(const Pending& pending, const Finished& done)
{
    const HttpExchange& exchange = done.exchange;
    const nlohmann::json& reply = done.reply;
    auto fail = [&](const BackendError& error) {
        ++errorsDelivered_;
        if (pending.onFailure)
            pending.onFailure(error);
    };
    // This flag and afterBan are tested before transportFailed, which Call sets for them too; the
    // other way round, both would be reported as connection errors.
    if (pending.badRequestId) {
        BackendError error;
        error.code = BackendError::UNKNOWN;
        error.error = "InvalidRequestId";
        error.errorMessage = "the request id must be 1 to " + std::to_string(wire::MAX_REQUEST_ID_LENGTH)
            + " printable ASCII characters without blanks";
        fail(error);
        return;
    }
    if (pending.afterBan) {
        fail(*ban_);
        return;
    }
    if (exchange.transportFailed) {
        fail(ConnectionError(exchange.transportError));
        return;
    }
    if (reply.is_discarded() || !reply.is_object()) {
        fail(ConnectionError("the reply is not JSON (HTTP " + std::to_string(exchange.httpStatus) + ")",
            exchange.httpStatus));
        return;
    }
    if (reply.contains("error") || !reply.contains("data") || !reply.at("data").is_object()) {
        BackendError error;
        error.httpStatus = exchange.httpStatus;
        if (auto it = reply.find("errorCode"); it != reply.end() && it->is_number_integer())
            error.code = it->get<int>();
        if (auto it = reply.find("error"); it != reply.end() && it->is_string())
            error.error = it->get<std::string>();
        if (auto it = reply.find("errorMessage"); it != reply.end() && it->is_string())
            error.errorMessage = it->get<std::string>();
        error.details = ErrorDetails(reply);
        // The first ban is kept and answers later calls in place of a request; ClearSession does
        // not lift it.
        if (error.code == BackendError::ACCOUNT_BANNED && !ban_) {
            ban_ = error;
            sessionTicket_.clear();
        }
        fail(error);
        return;
    }
    const nlohmann::json& data = reply.at("data");
    // The ticket is stored before onSuccess runs, so calls made from that callback already carry
    // it. A reply without one leaves the previous ticket in place and, with httpStatus still 0, is
    // no connection problem.
    if (wire::IsLoginCall(pending.call)) {
        auto ticket = data.find("SessionTicket");
        if (ticket == data.end() || !ticket->is_string() || ticket->get<std::string>().empty()) {
            BackendError error;
            error.code = BackendError::JSON_PARSE_ERROR;
            error.error = "InvalidReply";
            error.errorMessage = "the login reply carries no session ticket";
            fail(error);
            return;
        }
        sessionTicket_ = ticket->get<std::string>();
    }
    // The callback gets a reference into the reply, which is freed later, so it must copy what it
    // wants to keep.
    if (pending.onSuccess)
        pending.onSuccess(data);
}

} // namespace tk
