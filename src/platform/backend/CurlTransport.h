#pragma once
// HTTP transport over libcurl: requests run concurrently on one worker
// thread through curl's multi interface, with connect and total timeouts,
// TLS verification on and a cap on every reply body. Destroying the
// transport aborts the transfers in flight and answers each of them as a
// transport failure, without waiting for any server.

#include <memory>
#include <string>

#include "platform/backend/BackendTransport.h"

namespace tk {

struct CurlSettings {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::string caFile; // extra CA bundle for a self-signed server; empty: the system's
    // Replies are small; a body beyond this (announced or streamed, chunked
    // included) ends the transfer as a failure.
    size_t maxReplyBytes = 8 << 20;
};

class CurlTransport final : public BackendTransport {
public:
    explicit CurlTransport(CurlSettings settings = {});
    ~CurlTransport() override;
    // `done` runs on the worker thread.
    void Send(HttpExchange exchange, Done done) override;

private:
    struct Transfer;
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
