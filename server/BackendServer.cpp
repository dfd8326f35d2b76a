/*
 * Joins the API calls, the web console, the public leaderboard and the health check behind one
 * HTTP server. Start builds these parts in order of dependence and gives the server two handlers
 * that reach them through a pointer to the shared State. Serve sorts a request by its path: a call
 * first, then a page, then the health check, else a 404. Refuse answers for requests that end in
 * an HttpRefusal instead. Both log under the client address that ClientOf works out from the peer
 * and the forwarding headers.
 */
#include "BackendServer.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "ApiDispatcher.h"
#include "ConsoleApi.h"
#include "HttpServer.h"
#include "PublicBoard.h"
#include "TrustedProxies.h"
#include "WebFiles.h"
#include "storage/DatabasePool.h"
#include "wire/Calls.h"
#include "wire/Envelope.h"

namespace tk::server {

namespace {

using wire::ErrorCode;

// Gives a JSON string with its quotes and escapes, so a quote or line break in a path cannot split
// a log line. Invalid UTF-8 is replaced, since dumping it would otherwise throw.
std::string Quoted(std::string_view text)
{
    return wire::Json(text).dump(-1, ' ', false, wire::Json::error_handler_t::replace);
}

// The target without its query.
std::string_view PathOf(const HttpMessage& message)
{
    std::string_view target(message.target().data(), message.target().size());
    // Without a '?' find gives npos and substr keeps the whole target; "/healthz?x=1" becomes
    // "/healthz".
    return target.substr(0, target.find('?'));
}

// An absent header reads as empty, so callers that must tell absent from empty use find first.
std::string Header(const HttpMessage& message, const char* name)
{
    auto value = message[name];
    return std::string(value.data(), value.size());
}

// "/Client/Name", "/Server/Name" or "/Admin/Name": the API and the call's
// name; nothing for any other path.
struct CallPath {
    // Both views point into static text or the path given to CallOf, so that path must outlive
    // them.
    std::string_view api;
    std::string_view call;
};
std::optional<CallPath> CallOf(std::string_view path)
{
    for (std::string_view api : { "Client", "Server", "Admin" }) {
        // The length is tested first to keep the indexing below in range. "/Client/" has 8
        // characters, so for "Client" a path needs at least 9, which leaves one for the name.
        if (path.size() <= api.size() + 2 || path[0] != '/' || path.substr(1, api.size()) != api
            || path[api.size() + 1] != '/')
            continue;
        std::string_view call = path.substr(api.size() + 2);
        // Once a prefix matches no other can, so a bad name ends the search. A second slash is
        // refused by the character test: "/Client/A/B" is no call.
        if (call.size() > 64)
            return std::nullopt;
        for (char c : call)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return std::nullopt;
        return CallPath { api, call };
    }
    return std::nullopt;
}

HttpResponse ResponseOf(const ApiReply& reply)
{
    HttpResponse response;
    response.status = reply.status;
    response.body = reply.body;
    response.retryAfterSeconds = reply.retryAfterSeconds;
    return response;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The outcome of a page's reply for the access log.
const char* OutcomeOf(const HttpResponse& response)
{
    return response.status == 200 ? "OK" : response.status == 404 ? "NotFound" : "Refused";
}

} // namespace

// Members are destroyed in reverse order, so the HTTP server goes before the objects its handlers
// use, and the pool goes last among those that hold on to it. Keep `http` at the end and `pool`
// ahead of its users. The options live here because the dispatcher keeps a reference to the title.
struct BackendServer::State {
    BackendOptions options;
    TrustedProxies proxies;
    std::unique_ptr<DatabasePool> pool;
    std::unique_ptr<ApiDispatcher> api;
    std::unique_ptr<ConsoleApi> console;
    std::unique_ptr<PublicBoard> board;
    std::unique_ptr<WebFiles> files;
    std::unique_ptr<HttpServer> http;

    HttpResponse Serve(const HttpRequest& request);
    // The console, the public leaderboard and their files; nothing for a
    // path that is none of theirs.
    std::optional<HttpResponse> ServePage(const HttpRequest& request, const std::string& client, const std::string& path,
        std::string& outcome);
    HttpResponse Refuse(const HttpRequest& request, HttpRefusal why);
    ApiReply Call(const HttpRequest& request, const std::string& client, const std::string& api, const std::string& call);
    ApiReply Health();
    std::string ClientOf(const HttpRequest& request) const;
    void Log(const HttpRequest& request, const std::string& client, const ApiReply& reply, double ms) const;
};

std::optional<HttpResponse> BackendServer::State::ServePage(const HttpRequest& request, const std::string& client,
    const std::string& path, std::string& outcome)
{
    namespace http = boost::beast::http;
    const HttpMessage& message = request.message;
    const bool read = message.method() == http::verb::get || message.method() == http::verb::head;
    std::optional<HttpResponse> response;
    // The console's calls are passed on whatever their method, and the console sets the outcome
    // itself. Testing its prefix first keeps such paths from the file lookups below.
    if (StartsWith(path, ConsoleApi::PREFIX)) {
        WebRequest web;
        web.method = std::string(message.method_string());
        web.path = path;
        web.target = std::string(message.target());
        web.contentType = Header(message, "Content-Type");
        web.body = message.body();
        web.cookie = Header(message, "Cookie");
        web.csrfToken = Header(message, "X-CSRF-Token");
        // Stays unset when the header is absent, while a header sent empty still counts as an id.
        if (message.find(wire::REQUEST_ID_HEADER) != message.end())
            web.requestId = Header(message, wire::REQUEST_ID_HEADER);
        web.address = client;
        return console->Serve(web, outcome);
    }
    // Pages answer only GET and HEAD. Any other method leaves the response empty, and Serve then
    // answers 404.
    if (read && path == "/leaderboard/data")
        response = board->Serve(std::string(message.target()));
    else if (read && path == "/leaderboard")
        response = files->Serve("leaderboard.html");
    else if (read && StartsWith(path, "/console/"))
        response = files->Serve(std::string_view(path).substr(std::string_view("/console/").size()));
    else if (read && path == "/console") {
        // The trailing slash matters to browsers: from "/console" a relative link "app.js" would
        // resolve to "/app.js", from "/console/" to "/console/app.js".
        response = HttpResponse { 308, "", 0, "text/plain; charset=utf-8", { { "Location", "/console/" } } };
    }
    if (response)
        outcome = OutcomeOf(*response);
    return response;
}

std::string BackendServer::State::ClientOf(const HttpRequest& request) const
{
    // The header may occur more than once, so each occurrence is gathered in message order. The
    // views point into the request and hold only while it lives.
    std::vector<std::string_view> forwarded;
    for (auto [field, end] = request.message.equal_range("X-Forwarded-For"); field != end; ++field)
        forwarded.emplace_back(field->value().data(), field->value().size());
    return proxies.ClientAddress(request.peer, forwarded);
}

void BackendServer::State::Log(const HttpRequest& request, const std::string& client, const ApiReply& reply, double ms) const
{
    if (!options.accessLog)
        return;
    // The session ticket and the bodies never reach the log.
    char took[32];
    // Fixed to three decimals and written below without quotes, so the log carries a JSON number:
    // 1.5 becomes 1.500.
    std::snprintf(took, sizeof took, "%.3f", ms);
    auto method = request.message.method_string();
    // Only the path is logged, so whatever a request puts in its query stays out of the log.
    options.accessLog(std::string("{\"time\":") + Quoted(Clocks::IsoTime(options.clock())) + ",\"addr\":" + Quoted(client)
        + ",\"method\":" + Quoted(std::string_view(method.data(), method.size())) + ",\"path\":"
        + Quoted(PathOf(request.message)) + ",\"status\":" + std::to_string(reply.status) + ",\"outcome\":"
        + Quoted(reply.outcome) + ",\"player\":" + Quoted(reply.playFabId) + ",\"ms\":" + took + "}");
}

ApiReply BackendServer::State::Call(const HttpRequest& request, const std::string& client, const std::string& which,
    const std::string& call)
{
    const HttpMessage& message = request.message;
    // `actor` is left unset on purpose: it lets a Server or Admin call run without a secret key,
    // so nothing from the network may fill it.
    ApiRequest api;
    api.api = which;
    api.call = call;
    api.contentType = Header(message, "Content-Type");
    api.body = message.body();
    api.ticket = Header(message, "X-Authorization");
    api.secretKey = Header(message, "X-SecretKey");
    if (message.find(wire::REQUEST_ID_HEADER) != message.end())
        api.requestId = Header(message, wire::REQUEST_ID_HEADER);
    api.address = client;
    // The local `api` hides the member of the same name, hence `this->`.
    return this->api->Handle(api);
}

ApiReply BackendServer::State::Health()
{
    ApiReply reply;
    if (pool->Healthy()) {
        reply.body = R"({"status":"ok"})";
        reply.outcome = "OK";
    } else {
        // The status alone tells a monitor the result, without reading the body.
        reply.status = 503;
        reply.body = R"({"status":"the database does not answer"})";
        reply.outcome = "ServiceUnavailable";
    }
    return reply;
}

HttpResponse BackendServer::State::Serve(const HttpRequest& request)
{
    // A steady clock keeps the logged duration right when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    const std::string client = ClientOf(request);
    // A copy that lives to the end of the function, because `call` holds views into it.
    const std::string path(PathOf(request.message));
    const auto method = request.message.method();
    namespace http = boost::beast::http;
    const std::optional<CallPath> call = CallOf(path);
    ApiReply reply;
    std::string pageOutcome;
    if (!call) {
        if (auto page = ServePage(request, client, path, pageOutcome)) {
            // This reply serves only the log. The page itself is returned whole, since ResponseOf
            // would drop its content type and headers, such as the redirect's Location.
            reply.status = page->status;
            reply.outcome = pageOutcome;
            Log(request, client, reply,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            return std::move(*page);
        }
    }
    // A call path with another method, such as GET /Client/Name, falls through to the 404 below.
    if (method == http::verb::post && call)
        reply = Call(request, client, std::string(call->api), std::string(call->call));
    else if ((method == http::verb::get || method == http::verb::head) && path == "/healthz")
        reply = Health();
    else
        reply = ApiDispatcher::ErrorReply({ ErrorCode::InvalidRequest,
            "There is no call at " + path + "; calls are POST /Client/{Call}, /Server/{Call} or /Admin/{Call}", {}, 404 });
    Log(request, client, reply, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    return ResponseOf(reply);
}

HttpResponse BackendServer::State::Refuse(const HttpRequest& request, HttpRefusal why)
{
    wire::WireError error { ErrorCode::InvalidRequest, "The request was not understood", {}, 400 };
    int retryAfter = 0;
    switch (why) {
    case HttpRefusal::BodyTooLarge:
        // Whole KiB by integer division: a limit of 65536 bytes reads as 64 KiB.
        error.message = "The request body is larger than " + std::to_string(options.http.maxBodyBytes / 1024) + " KiB";
        break;
    case HttpRefusal::Malformed:
        break;
    case HttpRefusal::Busy:
        error = { ErrorCode::ServiceUnavailable, "The server is busy; try again", {}, 0 };
        retryAfter = 1;
        break;
    case HttpRefusal::Failed:
        error = { ErrorCode::InternalServerError, "The server could not complete the call", {}, 0 };
        break;
    }
    ApiReply reply = ApiDispatcher::ErrorReply(error, retryAfter);
    // No start time reaches this function, so the duration is logged as zero.
    Log(request, ClientOf(request), reply, 0.0);
    return ResponseOf(reply);
}

std::unique_ptr<BackendServer> BackendServer::Start(BackendOptions options, std::string& error)
{
    auto state = std::make_unique<State>();
    state->options = std::move(options);
    // The parameter has been moved from, so everything below must read the options through `o`.
    const BackendOptions& o = state->options;
    // Parsed before the database is opened, so a bad proxy address fails the start without
    // touching it.
    auto proxies = TrustedProxies::Parse(o.trustedProxies, error);
    if (!proxies)
        return nullptr;
    state->proxies = std::move(*proxies);
    // These constructors report failure by throwing. Here that becomes the caller's message, and
    // the parts already built are freed with `state`.
    try {
        state->pool = DatabasePool::Open(o.dbPath);
        state->api = std::make_unique<ApiDispatcher>(*state->pool, o.title, o.clock);
        state->console = std::make_unique<ConsoleApi>(*state->pool, *state->api, o.title, o.clock, !o.tlsCert.empty());
        // The board shows the first configured statistic; the test is needed because front() on an
        // empty list is undefined.
        state->board = std::make_unique<PublicBoard>(*state->pool, state->api->leaderboards(),
            o.title.statistics.empty() ? std::string() : o.title.statistics.front().name, o.clock);
        state->files = std::make_unique<WebFiles>(o.webDir);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    HttpServer::Options http;
    http.host = o.host;
    http.port = o.port;
    http.tlsCert = o.tlsCert;
    http.tlsKey = o.tlsKey;
    http.eventThreads = o.eventThreads;
    http.workers = o.workers;
    http.queuedCalls = o.queuedCalls;
    http.limits = o.http;
    // The pointer stays good when `state` is moved into the BackendServer, as only its owner
    // changes. Requests may arrive before Start returns, so the parts above must be complete by
    // now; neither handler reads `http`, which is not yet set.
    State* s = state.get();
    HttpHandlers handlers {
        [s](const HttpRequest& request) { return s->Serve(request); },
        [s](const HttpRequest& request, HttpRefusal why) { return s->Refuse(request, why); },
    };
    state->http = HttpServer::Start(std::move(http), std::move(handlers), error);
    if (!state->http)
        return nullptr;
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<BackendServer>(new BackendServer(std::move(state)));
}

BackendServer::BackendServer(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

BackendServer::~BackendServer()
{
    // Runs before `state_` is freed, because calls still under way use it.
    Stop();
}

int BackendServer::port() const
{
    // Asks the server, since the option may be 0 and the real port is known only once bound.
    return state_->http->port();
}

std::string BackendServer::BaseUrl() const
{
    std::string host = state_->options.host;
    // A wildcard address is for binding, so a client gets loopback instead. An IPv6 address needs
    // brackets to part its colons from the port's: "fe80::1" becomes "[fe80::1]".
    if (host == "0.0.0.0" || host.empty())
        host = "127.0.0.1";
    else if (host == "::")
        host = "[::1]";
    else if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return (state_->http->tls() ? "https://" : "http://") + host + ":" + std::to_string(port());
}

void BackendServer::Stop()
{
    state_->http->Stop(state_->options.stopGrace);
}

} // namespace tk::server
