#pragma once
// HTTP transport over libcurl: requests run one after another on a single
// worker thread, with connect and total timeouts and TLS verification on.

#include <memory>
#include <string>

#include "platform/backend/BackendTransport.h"

namespace tk {

struct CurlSettings {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::string caFile; // extra CA bundle for a self-signed server; empty: the system's
};

class CurlTransport final : public BackendTransport {
public:
    explicit CurlTransport(CurlSettings settings = {});
    ~CurlTransport() override;
    void Send(HttpExchange exchange, Done done) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tk
