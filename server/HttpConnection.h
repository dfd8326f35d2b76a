#pragma once
// One open connection of an HttpServer, plain or TLS. All of its work runs
// on its own strand of the server's event loop; only the call itself runs on
// a worker. A connection lives as long as an operation of its own or a
// worker holds it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace tk::server {

class HttpServer;
struct HttpHandlers;
struct HttpLimits;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    static std::shared_ptr<HttpConnection> Make(HttpServer& server, boost::asio::ip::tcp::socket socket, std::string peer);
    virtual ~HttpConnection();

    // Handshakes (TLS) and waits for the first request.
    virtual void Start() = 0;
    // The server is stopping: a connection with no request under way closes
    // now; one whose call is running sends its reply, then closes.
    virtual void Stop() = 0;
    // Closes at once, whatever is under way.
    virtual void Abort() = 0;

    uint64_t id = 0; // set by the server

protected:
    explicit HttpConnection(HttpServer& server);
    const HttpLimits& Limits() const;
    const HttpHandlers& Handlers() const;
    // Hands `task` to the workers; false when they are full.
    bool Enqueue(std::function<void()> task);

private:
    HttpServer& server_;
};

} // namespace tk::server
