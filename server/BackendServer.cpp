#include "BackendServer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "ApiDispatcher.h"
#include "BoundedTaskQueue.h"
#include "storage/DatabasePool.h"
#include "wire/Calls.h"
#include "wire/Envelope.h"

namespace tk::server {

struct BackendServer::State {
    BackendOptions options;
    std::unique_ptr<DatabasePool> pool;
    std::unique_ptr<ApiDispatcher> api;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;
    bool tls = false;

    void Log(const httplib::Request& req, const ApiReply& reply, double ms) const;
    void Send(httplib::Response& res, const ApiReply& reply) const;
};

namespace {

std::string Quoted(const std::string& text)
{
    return wire::Json(text).dump(-1, ' ', false, wire::Json::error_handler_t::replace);
}

} // namespace

void BackendServer::State::Log(const httplib::Request& req, const ApiReply& reply, double ms) const
{
    if (!options.accessLog)
        return;
    // The session ticket and the bodies never reach the log.
    char took[32];
    std::snprintf(took, sizeof took, "%.3f", ms);
    options.accessLog(std::string("{\"time\":") + Quoted(Clocks::IsoTime(options.clock())) + ",\"addr\":"
        + Quoted(req.remote_addr) + ",\"method\":" + Quoted(req.method) + ",\"path\":" + Quoted(req.path)
        + ",\"status\":" + std::to_string(reply.status) + ",\"outcome\":" + Quoted(reply.outcome)
        + ",\"player\":" + Quoted(reply.playFabId) + ",\"ms\":" + took + "}");
}

void BackendServer::State::Send(httplib::Response& res, const ApiReply& reply) const
{
    res.status = reply.status;
    if (reply.retryAfterSeconds > 0)
        res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    res.set_content(reply.body, "application/json");
}

std::unique_ptr<BackendServer> BackendServer::Start(BackendOptions options, std::string& error)
{
    auto state = std::make_unique<State>();
    state->options = std::move(options);
    BackendOptions& o = state->options;
    try {
        state->pool = std::make_unique<DatabasePool>(o.dbPath);
        state->api = std::make_unique<ApiDispatcher>(*state->pool, o.title, o.clock);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    if (!o.tlsCert.empty() || !o.tlsKey.empty()) {
        if (o.tlsCert.empty() || o.tlsKey.empty()) {
            error = "HTTPS needs both --tls-cert and --tls-key";
            return nullptr;
        }
        auto https = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
        if (!https->is_valid()) {
            error = "cannot load the TLS certificate " + o.tlsCert + " with the key " + o.tlsKey;
            return nullptr;
        }
        state->http = std::move(https);
        state->tls = true;
    } else {
        state->http = std::make_unique<httplib::Server>();
    }
    httplib::Server& http = *state->http;
    const size_t workers = o.workers, queued = o.queuedConnections;
    http.new_task_queue = [workers, queued] { return new BoundedTaskQueue(workers, queued); };
    http.set_payload_max_length(MAX_BODY_BYTES);
    http.set_read_timeout(READ_TIMEOUT_SECONDS, 0);
    http.set_write_timeout(WRITE_TIMEOUT_SECONDS, 0);
    http.set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
    http.set_keep_alive_max_count(1000);
    http.set_tcp_nodelay(true);

    State* s = state.get();
    http.Post(R"(/Client/([A-Za-z0-9_]{1,64}))", [s](const httplib::Request& req, httplib::Response& res) {
        auto started = std::chrono::steady_clock::now();
        ApiRequest call;
        call.call = req.matches[1];
        call.contentType = req.get_header_value("Content-Type");
        call.body = req.body;
        call.ticket = req.get_header_value("X-Authorization");
        if (req.has_header(wire::REQUEST_ID_HEADER))
            call.requestId = req.get_header_value(wire::REQUEST_ID_HEADER);
        call.address = req.remote_addr;
        ApiReply reply = s->api->Handle(call);
        s->Send(res, reply);
        s->Log(req, reply, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    });
    // Whatever httplib refuses on its own (a body over the limit, a path or
    // method that is no call) still gets the protocol's error envelope.
    http.set_error_handler(httplib::Server::HandlerWithResponse([s](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        wire::WireError error { wire::ErrorCode::InvalidRequest, "", {}, res.status };
        if (res.status == 413) {
            error.message = "The request body is larger than " + std::to_string(MAX_BODY_BYTES / 1024) + " KiB";
            error.httpStatus = 400;
        } else if (res.status == 404) {
            error.message = "There is no call at " + req.path + "; calls are POST /Client/{Call}";
        } else {
            error.message = "The request was not understood";
        }
        ApiReply reply = ApiDispatcher::ErrorReply(error);
        s->Send(res, reply);
        s->Log(req, reply, 0.0);
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([s](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        ApiReply reply = ApiDispatcher::ErrorReply(
            { wire::ErrorCode::InternalServerError, "The server could not complete the call", {}, 0 });
        s->Send(res, reply);
        s->Log(req, reply, 0.0);
    });

    state->port = o.port == 0 ? http.bind_to_any_port(o.host) : (http.bind_to_port(o.host, o.port) ? o.port : -1);
    if (state->port <= 0) {
        error = "cannot listen on " + o.host + ":" + std::to_string(o.port);
        return nullptr;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    state->thread = std::thread([s, ended] {
        s->http->listen_after_bind();
        *ended = true;
    });
    // stop() only reaches a server that is running: wait for it to be.
    while (!http.is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (*ended) {
        state->thread.join();
        error = "the server on " + o.host + ":" + std::to_string(state->port) + " stopped at once";
        return nullptr;
    }
    return std::unique_ptr<BackendServer>(new BackendServer(std::move(state)));
}

BackendServer::BackendServer(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

BackendServer::~BackendServer()
{
    Stop();
}

int BackendServer::port() const
{
    return state_->port;
}

std::string BackendServer::BaseUrl() const
{
    std::string host = state_->options.host;
    if (host == "0.0.0.0" || host.empty())
        host = "127.0.0.1";
    else if (host == "::")
        host = "[::1]";
    return (state_->tls ? "https://" : "http://") + host + ":" + std::to_string(state_->port);
}

void BackendServer::Stop()
{
    if (!state_->thread.joinable())
        return;
    state_->http->stop();
    state_->thread.join();
}

} // namespace tk::server
