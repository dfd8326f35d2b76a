/*
 * Performs one blocking request with a fresh curl handle and turns the outcome into a JsonReply. A
 * transport failure leaves the status at 0 and fills the failure text; any HTTP reply, error
 * statuses included, sets the status and parses the body.
 */
#include "JsonHttp.h"

#include <memory>

#include <curl/curl.h>

namespace tk::browser {

namespace {

size_t AppendReplyBytes(char* data, size_t size, size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(data, size * count);
    // Returning any other count would make curl abort the transfer as a write error.
    return size * count;
}

} // namespace

JsonReply SendJson(const std::string& method, const std::string& url, const nlohmann::json& body, long timeoutSeconds)
{
    JsonReply reply;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        reply.failure = "curl_easy_init failed";
        return reply;
    }
    // curl keeps only a pointer to the POST bytes, so this string must live until the transfer is
    // done.
    std::string sent = body.is_null() ? std::string() : body.dump();
    std::string received;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    if (method == "POST") {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, sent.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(sent.size()));
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendReplyBytes);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // The asterisk turns proxies off for every host, including those set in the environment.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    CURLcode done = curl_easy_perform(curl.get());
    if (done != CURLE_OK) {
        reply.failure = curl_easy_strerror(done);
        return reply;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    // Parsing without exceptions: text that is not JSON yields a discarded value, not a throw.
    reply.body = nlohmann::json::parse(received, nullptr, false);
    return reply;
}

} // namespace tk::browser
