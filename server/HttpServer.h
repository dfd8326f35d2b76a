#pragma once
// HTTP/1.1 (and HTTPS) on an event loop: a few threads wait on every open
// connection at once, so a connection costs memory, never a thread. Each
// request is read under its own deadlines (the start of a request, its
// header, its body) with the body capped while it arrives, chunked or not;
// only a request read whole is handed to the workers, and the reply goes
// back through the loop.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "BoundedTaskQueue.h"
#include "HttpLimits.h"

namespace tk::server {

using HttpMessage = boost::beast::http::request<boost::beast::http::string_body>;

struct HttpRequest {
    std::string peer; // the connecting address
    HttpMessage message; // only the header for a refusal before the body
};

struct HttpResponse {
    int status = 200;
    std::string body;
    int retryAfterSeconds = 0; // > 0: send Retry-After
    std::string contentType = "application/json";
    // Further header fields, sent as they stand (names and values are the
    // server's own, never a request's).
    std::vector<std::pair<std::string, std::string>> headers;
};

// Why a request never reached the workers.
enum class HttpRefusal {
    BodyTooLarge,
    Malformed,
    Busy, // every worker busy and the queue full
    Failed, // `serve` threw
};

struct HttpHandlers {
    // A request read whole, on a worker thread.
    std::function<HttpResponse(const HttpRequest&)> serve;
    // A request refused before it reached a worker (on an event thread), or
    // one whose `serve` threw.
    std::function<HttpResponse(const HttpRequest&, HttpRefusal)> refuse;
};

class HttpConnection;

class HttpServer {
public:
    struct Options {
        std::string host;
        int port = 0; // 0: an ephemeral port
        std::string tlsCert; // both set: HTTPS
        std::string tlsKey;
        size_t eventThreads = 2;
        size_t workers = 16;
        size_t queuedCalls = 1024;
        HttpLimits limits;
    };

    // Binds and starts serving; nothing and a message in `error` when it
    // cannot.
    static std::unique_ptr<HttpServer> Start(Options options, HttpHandlers handlers, std::string& error);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    bool tls() const { return tls_ != nullptr; }
    // Stops accepting, closes the connections that wait for a request, lets
    // the requests under way finish and send their replies for at most
    // `grace`, then closes everything; safe to call twice.
    void Stop(Milliseconds grace);

private:
    friend class HttpConnection;
    HttpServer(Options options, HttpHandlers handlers);
    void Accept();
    // False when the server is stopping and the connection is not to start.
    bool Opened(const std::shared_ptr<HttpConnection>& connection);
    void Closed(uint64_t id);

    Options options_;
    HttpHandlers handlers_;
    // Before the loop: a connection that the loop's end destroys still
    // unregisters here.
    std::mutex mutex_;
    std::condition_variable allClosed_;
    std::unordered_map<uint64_t, std::weak_ptr<HttpConnection>> open_;
    uint64_t nextId_ = 1;
    bool stopping_ = false;
    bool stopped_ = false;

    boost::asio::io_context io_;
    // Keeps the loop running while a call is on a worker and nothing else
    // is under way (as when stopping).
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy_;
    std::unique_ptr<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
    BoundedTaskQueue workers_;
    std::vector<std::thread> threads_;
    int port_ = 0;
};

} // namespace tk::server
