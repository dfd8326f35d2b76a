#include "platform/backend/CurlTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

namespace tk {

struct CurlTransport::State {
    CurlSettings settings;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<HttpExchange, Done>> queue;
    bool stopping = false;
    CURL* curl = nullptr;
    std::thread worker;

    static size_t Collect(char* data, size_t size, size_t count, void* out)
    {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    }

    void Perform(HttpExchange& exchange)
    {
        curl_easy_reset(curl);
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, "Content-Type: application/json");
        std::string auth;
        if (!exchange.sessionTicket.empty()) {
            auth = "X-Authorization: " + exchange.sessionTicket;
            headers = curl_slist_append(headers, auth.c_str());
        }
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, exchange.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(exchange.body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &State::Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange.replyBody);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        // Replies are small; refuse anything absurd rather than filling memory.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(8 << 20));

        CURLcode result = curl_easy_perform(curl);
        if (result != CURLE_OK) {
            exchange.transportFailed = true;
            exchange.transportError = errorText[0] ? errorText : curl_easy_strerror(result);
        } else {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &exchange.httpStatus);
        }
        curl_slist_free_all(headers);
    }

    void Run()
    {
        for (;;) {
            std::pair<HttpExchange, Done> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            Perform(job.first);
            job.second(std::move(job.first));
        }
    }
};

CurlTransport::CurlTransport(CurlSettings settings)
    : state_(std::make_unique<State>())
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    state_->settings = std::move(settings);
    state_->curl = curl_easy_init();
    state_->worker = std::thread([s = state_.get()] { s->Run(); });
}

CurlTransport::~CurlTransport()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->worker.join();
    curl_easy_cleanup(state_->curl);
}

void CurlTransport::Send(HttpExchange exchange, Done done)
{
    if (!state_->curl) {
        exchange.transportFailed = true;
        exchange.transportError = "the HTTP library could not start";
        done(std::move(exchange));
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.emplace_back(std::move(exchange), std::move(done));
    }
    state_->wake.notify_one();
}

} // namespace tk
