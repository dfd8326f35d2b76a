/*
 * Carries out POST requests with libcurl on one worker thread. Send puts a Transfer into incoming
 * and wakes the worker; Run moves it to running once Start has handed it to the multi handle, and
 * Finish takes it out when curl reports its end. Answer then passes the exchange, with a reply or
 * a failure text, to the caller's done. incoming and stopping are shared between threads under the
 * mutex, while running belongs to the worker. The worker must be stopped and joined before the
 * multi handle is cleaned up.
 */
#include "platform/backend/CurlTransport.h"
#include "wire/Calls.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace tk {

// One request on its way: the exchange being filled and what curl needs to
// keep alive until the transfer ends.
struct CurlTransport::Transfer {
    HttpExchange exchange;
    Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string auth;
    std::string requestId;
    char errorText[CURL_ERROR_SIZE] = {};
    // Set by Start to the tighter of two caps: with a transport cap of 8 MiB, a call cap of 64 KiB
    // gives 64 KiB and a call cap of 0 gives 8 MiB.
    size_t maxBytes = 0;
    // curl reports the abort from Collect as a plain write error, so this flag lets Finish name
    // the real cause.
    bool overCap = false;

    // The easy handle refers to the header list, so it goes first. It must be off the multi handle
    // by then, which Finish and Run see to.
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    // The write callback: a body that would pass the cap ends the transfer
    // here, whatever the server announced.
    static size_t Collect(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        // A body may fill the cap exactly: with a cap of 100 and 90 bytes held, 10 more are kept
        // and 11 end the transfer.
        if (t->exchange.replyBody.size() + n > t->maxBytes) {
            t->overCap = true;
            return 0; // anything but n aborts the transfer
        }
        t->exchange.replyBody.append(data, n);
        return n;
    }

    void Fail(std::string why)
    {
        exchange.transportFailed = true;
        exchange.transportError = std::move(why);
    }
};

struct CurlTransport::State {
    CurlSettings settings;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming; // guarded by mutex
    bool stopping = false;                          // guarded by mutex
    std::vector<std::unique_ptr<Transfer>> running; // the worker's own
    std::thread worker;

    bool Start(Transfer& t)
    {
        HttpExchange& exchange = t.exchange;
        t.easy = curl_easy_init();
        if (!t.easy)
            return false;
        // The call's own cap where it is tighter than the transport's.
        t.maxBytes = exchange.maxReplyBytes ? std::min(exchange.maxReplyBytes, settings.maxReplyBytes)
                                            : settings.maxReplyBytes;
        t.headers = curl_slist_append(t.headers, "Content-Type: application/json");
        if (!exchange.sessionTicket.empty()) {
            t.auth = "X-Authorization: " + exchange.sessionTicket;
            t.headers = curl_slist_append(t.headers, t.auth.c_str());
        }
        if (!exchange.requestId.empty()) {
            t.requestId = std::string(wire::REQUEST_ID_HEADER) + ": " + exchange.requestId;
            t.headers = curl_slist_append(t.headers, t.requestId.c_str());
        }
        CURL* curl = t.easy;
        curl_easy_setopt(curl, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(curl, CURLOPT_URL, exchange.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl does not copy the body, the header list or the error buffer but keeps their
        // addresses, so the Transfer must stay in place until its handle is removed. Holding
        // transfers by unique_ptr ensures that: running can grow without moving them.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(exchange.body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t.headers);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.errorText);
        // Refused at once when the server announces the size; a streamed
        // body meets the cap in Collect.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
        return curl_multi_add_handle(multi, curl) == CURLM_OK;
    }

    void Finish(CURL* easy, CURLcode result)
    {
        auto it = std::find_if(running.begin(), running.end(), [&](auto& t) { return t->easy == easy; });
        if (it == running.end())
            return;
        std::unique_ptr<Transfer> t = std::move(*it);
        running.erase(it);
        // Must come before the exchange is moved out and the transfer destroyed, as curl still
        // points into both.
        curl_multi_remove_handle(multi, easy);
        // HTTP errors such as 404 end with CURLE_OK, so their status and body go on to the client
        // as a reply.
        if (t->overCap || result == CURLE_FILESIZE_EXCEEDED)
            t->Fail("the reply is larger than " + std::to_string(t->maxBytes) + " bytes");
        else if (result != CURLE_OK)
            t->Fail(t->errorText[0] ? t->errorText : curl_easy_strerror(result));
        else
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->exchange.httpStatus);
        if (t->exchange.transportFailed)
            t->exchange.replyBody.clear();
        Answer(*t);
    }

    // Moves the exchange out, so it has to be the last step for a transfer. done runs on whichever
    // thread calls this.
    static void Answer(Transfer& t)
    {
        if (t.done)
            t.done(std::move(t.exchange));
    }

    void Run()
    {
        std::deque<std::unique_ptr<Transfer>> arrived;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                arrived.swap(incoming);
            }
            for (auto& t : arrived) {
                if (Start(*t)) {
                    running.push_back(std::move(t));
                } else {
                    t->Fail("the HTTP library could not start the request");
                    Answer(*t);
                }
            }
            arrived.clear();
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            // The message is no longer valid once Finish removes the handle, so its two values are
            // passed by copy.
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE)
                    Finish(message->easy_handle, message->data.result);
            // Wakes for socket activity, a timeout of curl's, a new request
            // or the stop.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Stopping: nothing waits for a server any longer.
        for (auto& t : running) {
            curl_multi_remove_handle(multi, t->easy);
            t->exchange.replyBody.clear();
            t->Fail("the transfer was stopped: the game is closing");
            Answer(*t);
        }
        running.clear();
        // done runs with the mutex held here, so it must not call Send, which takes the same
        // mutex.
        std::lock_guard lock(mutex);
        for (auto& t : incoming) {
            t->Fail("the transfer was stopped: the game is closing");
            Answer(*t);
        }
        incoming.clear();
    }
};

CurlTransport::CurlTransport(CurlSettings settings)
    : state_(std::make_unique<State>())
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    state_->settings = std::move(settings);
    state_->multi = curl_multi_init();
    // Started last, because Run uses the settings and the multi handle without a lock.
    if (state_->multi)
        state_->worker = std::thread([s = state_.get()] { s->Run(); });
}

CurlTransport::~CurlTransport()
{
    if (!state_->multi)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    curl_multi_wakeup(state_->multi);
    // Run takes the remaining handles off the multi handle before it returns, as the cleanup below
    // needs.
    state_->worker.join();
    curl_multi_cleanup(state_->multi);
}

void CurlTransport::Send(HttpExchange exchange, Done done)
{
    auto t = std::make_unique<Transfer>();
    t->exchange = std::move(exchange);
    t->done = std::move(done);
    // Without a multi handle there is no worker, so done runs on the caller's thread before Send
    // returns.
    if (!state_->multi) {
        t->Fail("the HTTP library could not start");
        State::Answer(*t);
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->incoming.push_back(std::move(t));
    }
    // If the worker is not polling at this moment, curl makes its next poll return at once, so the
    // request does not sit out the 1000 ms wait.
    curl_multi_wakeup(state_->multi);
}

} // namespace tk
