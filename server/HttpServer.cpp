/*
 * Accepts connections on one strand, gives each a strand of its own and records it in a map of
 * weak pointers, while a few threads run the shared event loop. A connection removes itself from
 * the map on destruction, which is how Stop learns that the last one has gone. Stopping runs in a
 * fixed order: refuse newcomers, ask open connections to finish, wait out the grace, abort the
 * rest, then shut down the workers and the loop. The mutex guards the map and the stop flags.
 */
#include "HttpServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/ssl.hpp>

#include "HttpConnection.h"

namespace tk::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// How long the acceptor rests when the process is out of descriptors.
constexpr Milliseconds ACCEPT_RETRY { 50 };

// Gives the address without its port, or an empty string if the peer has already gone. An IPv4
// client seen through an IPv6 socket is turned back to plain IPv4 form, so it reads the same on
// either kind of listener.
std::string PeerOf(const tcp::socket& socket)
{
    boost::system::error_code ec;
    auto address = socket.remote_endpoint(ec).address();
    if (ec)
        return {};
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

} // namespace

// The retry timer shares the acceptor's strand, so accepting, retrying and closing never overlap.
HttpServer::HttpServer(Options options, HttpHandlers handlers)
    : options_(std::move(options))
    , handlers_(std::move(handlers))
    , busy_(io_.get_executor())
    , acceptor_(net::make_strand(io_))
    , acceptRetry_(acceptor_.get_executor())
    , workers_(options_.workers, options_.queuedCalls)
{
}

std::unique_ptr<HttpServer> HttpServer::Start(Options options, HttpHandlers handlers, std::string& error)
{
    std::unique_ptr<HttpServer> server(new HttpServer(std::move(options), std::move(handlers)));
    const Options& o = server->options_;
    if (!o.tlsCert.empty() || !o.tlsKey.empty()) {
        // Setting one of the two shows that HTTPS was wanted, so half a pair is an error and not a
        // fall back to plain HTTP.
        if (o.tlsCert.empty() || o.tlsKey.empty()) {
            error = "HTTPS needs both --tls-cert and --tls-key";
            return nullptr;
        }
        try {
            auto tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
            // With the older protocols switched off, TLS 1.2 is the lowest version accepted.
            tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2
                | net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(o.tlsCert);
            tls->use_private_key_file(o.tlsKey, net::ssl::context::pem);
            server->tls_ = std::move(tls);
        } catch (const boost::system::system_error& e) {
            error = "cannot load the TLS certificate " + o.tlsCert + " with the key " + o.tlsKey + ": " + e.what();
            return nullptr;
        }
    }
    const std::string where = o.host + ":" + std::to_string(o.port);
    try {
        tcp::resolver resolver(server->io_);
        auto found = resolver.resolve(o.host, std::to_string(o.port), tcp::resolver::passive | tcp::resolver::numeric_service);
        // Only the first address found is bound, even if the host name resolves to several.
        tcp::endpoint endpoint = found.begin()->endpoint();
        tcp::acceptor& acceptor = server->acceptor_;
        acceptor.open(endpoint.protocol());
        // Has to precede bind to have an effect.
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(net::socket_base::max_listen_connections);
        // With port 0 the system picks one, so the real number is read back from the socket.
        server->port_ = acceptor.local_endpoint().port();
    } catch (const boost::system::system_error& e) {
        error = "cannot listen on " + where + ": " + e.code().message();
        return nullptr;
    }
    server->Accept();
    // At least one thread is started, even when eventThreads is 0. The raw pointer stays valid
    // because the destructor joins the threads through Stop.
    for (size_t i = 0; i < std::max<size_t>(1, o.eventThreads); ++i)
        server->threads_.emplace_back([s = server.get()] { s->io_.run(); });
    return server;
}

HttpServer::~HttpServer()
{
    Stop(Milliseconds(0));
}

void HttpServer::Accept()
{
    acceptor_.async_accept(net::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
        // The second test catches an accept that succeeded just before Stop closed the acceptor.
        if (ec == net::error::operation_aborted || !acceptor_.is_open())
            return;
        if (ec) {
            // Out of descriptors (or memory): rest instead of spinning; the
            // connection waits in the listen queue.
            acceptRetry_.expires_after(ACCEPT_RETRY);
            acceptRetry_.async_wait([this](boost::system::error_code waited) {
                // A cancelled wait reports an error, so Stop's cancel does not start another
                // accept.
                if (!waited)
                    Accept();
            });
            return;
        }
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::string peer = PeerOf(socket);
        if (!peer.empty()) {
            auto connection = HttpConnection::Make(*this, std::move(socket), std::move(peer));
            // If registration is refused, the connection is dropped unstarted with id 0, which
            // Closed ignores.
            if (Opened(connection))
                connection->Start();
        }
        Accept();
    });
}

bool HttpServer::Opened(const std::shared_ptr<HttpConnection>& connection)
{
    // Stop sets the flag and collects connections under this same lock, so a newcomer is either
    // refused here or seen by Stop.
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    connection->id = nextId_++;
    open_[connection->id] = connection;
    return true;
}

// Runs from a connection's destructor and takes the mutex, so the last reference to a connection
// must not be released while that mutex is held.
void HttpServer::Closed(uint64_t id)
{
    if (id == 0)
        return;
    std::lock_guard lock(mutex_);
    open_.erase(id);
    if (open_.empty())
        allClosed_.notify_all();
}

void HttpServer::Stop(Milliseconds grace)
{
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(mutex_);
        // A second call returns at once, without waiting for the first to finish.
        if (stopped_)
            return;
        stopped_ = true;
        stopping_ = true;
        for (auto& [id, weak] : open_)
            if (auto connection = weak.lock())
                open.push_back(std::move(connection));
    }
    net::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
    });
    for (auto& connection : open)
        connection->Stop();
    // These references must go before the wait; held, they would keep the map from emptying and
    // use up the whole grace.
    open.clear();
    {
        std::unique_lock lock(mutex_);
        // With a grace of 0 the condition is checked once and everything still open is collected
        // for aborting.
        if (!allClosed_.wait_for(lock, grace, [&] { return open_.empty(); }))
            for (auto& [id, weak] : open_)
                if (auto connection = weak.lock())
                    open.push_back(std::move(connection));
    }
    // Past the grace: whatever is still open is cut off.
    for (auto& connection : open)
        connection->Abort();
    open.clear();
    workers_.Shutdown();
    busy_.reset();
    // Makes run return even with handlers still queued; those are destroyed along with io_.
    io_.stop();
    for (auto& thread : threads_)
        thread.join();
    threads_.clear();
}

} // namespace tk::server
