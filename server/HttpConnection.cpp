/*
 * Runs one client connection as a chain of asynchronous steps in which a finished step starts the
 * next and holds a shared pointer that keeps the session alive. A request goes from the idle wait
 * through header, optional interim reply and body to a worker, whose answer is posted back to the
 * connection's strand and written there. After the reply the session waits again, closes, or
 * lingers if part of the request was left unread. The current phase tells a stopping server
 * whether it may cut the connection now or must let the reply go out.
 */
#include "HttpConnection.h"

#include <array>
#include <optional>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "HttpServer.h"

namespace tk::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// After a refusal that leaves a body unread, the client gets this long to
// take the reply before the connection is dropped.
constexpr Milliseconds LINGER { 1000 };
constexpr size_t LINGER_BYTES = 256 * 1024;
constexpr size_t READ_CHUNK = 2048;

const char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";

// The parser's own refusals (as opposed to the peer going away).
bool IsMalformed(const beast::error_code& ec)
{
    // The parser's errors share one category, and bad_method merely serves to fetch it. The two
    // exceptions belong to it as well but mean that the peer stopped sending. A header over its
    // limit counts as malformed.
    return ec.category() == http::make_error_code(http::error::bad_method).category()
        && ec != http::error::end_of_stream && ec != http::error::partial_message;
}

template <class Stream>
class Session final : public HttpConnection {
public:
    static constexpr bool TLS = !std::is_same_v<Stream, beast::tcp_stream>;

    // The peer is stored once per connection; later steps replace only request_.message, so it
    // holds for every request.
    Session(HttpServer& server, Stream stream, std::string peer)
        : HttpConnection(server)
        , stream_(std::move(stream))
    {
        request_.peer = std::move(peer);
    }

    void Start() override
    {
        if constexpr (TLS) {
            // The handshake borrows the header deadline. A tcp_stream deadline covers the
            // operations started after it, so each step sets its own before it reads or writes.
            Lowest().expires_after(Limits().headerTimeout);
            stream_.async_handshake(net::ssl::stream_base::server, [self = Self()](beast::error_code ec) {
                if (ec)
                    return self->Close();
                self->WaitForRequest();
            });
        } else {
            WaitForRequest();
        }
    }

    void Stop() override
    {
        // The server calls this from its own thread, so the work is posted to the strand that owns
        // phase_ and the stream.
        net::post(stream_.get_executor(), [self = Self()] {
            self->stopping_ = true;
            beast::error_code ec;
            // A request that has already arrived is served, then the
            // connection closes.
            if (self->phase_ == Phase::Waiting && self->Lowest().socket().available(ec) > 0)
                return;
            // These three phases end by themselves: Reply sees stopping_ and turns keep-alive off,
            // WaitForRequest closes if the reply was already being written, and lingering has its
            // own deadline.
            if (self->phase_ != Phase::Calling && self->phase_ != Phase::Writing && self->phase_ != Phase::Lingering)
                self->Close();
        });
    }

    void Abort() override
    {
        net::post(stream_.get_executor(), [self = Self()] { self->Close(); });
    }

private:
    // Waiting is also the initial value, so it covers a TLS handshake; Header also covers the
    // sending of the interim reply.
    enum class Phase { Waiting, Header, Body, Calling, Writing, Lingering, Closed };

    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    void WaitForRequest()
    {
        phase_ = Phase::Waiting;
        if (stopping_)
            return Close();
        // A read may take in bytes beyond the end of its request. They must be parsed before the
        // socket is read again, or the session would wait for data it already holds.
        if (buffer_.size() > 0) // the next request came with the last one
            return ReadHeader();
        // A waiting connection keeps nothing of the last request: a proxy
        // may hold thousands of them.
        request_.message = {};
        response_ = {};
        buffer_.shrink_to_fit();
        Lowest().expires_after(Limits().idleTimeout);
        // Reading the first bytes separately lets the long idle deadline end when a request
        // begins; ReadHeader then sets the shorter one.
        stream_.async_read_some(buffer_.prepare(READ_CHUNK), [self = Self()](beast::error_code ec, size_t got) {
            self->buffer_.commit(got);
            if (ec)
                return self->Close();
            self->ReadHeader();
        });
    }

    void ReadHeader()
    {
        phase_ = Phase::Header;
        // A parser serves a single message, so each request gets a new one with its limits set
        // before any parsing.
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(Limits().maxHeaderBytes));
        parser_->body_limit(Limits().maxBodyBytes);
        Lowest().expires_after(Limits().headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_, [self = Self()](beast::error_code ec, size_t) {
            if (ec)
                return self->Failed(ec);
            // A request without a body is complete once its header is parsed, and goes straight to
            // the workers.
            if (self->parser_->is_done())
                return self->Dispatch();
            if (beast::iequals(self->parser_->get()[http::field::expect], "100-continue"))
                return self->Continue();
            self->ReadBody();
        });
    }

    void Continue()
    {
        Lowest().expires_after(Limits().writeTimeout);
        // The array's size counts the terminating zero, which must not be sent: 26 - 1 = 25 bytes.
        net::async_write(stream_, net::buffer(CONTINUE, sizeof CONTINUE - 1), [self = Self()](beast::error_code ec, size_t) {
            if (ec)
                return self->Close();
            self->ReadBody();
        });
    }

    void ReadBody()
    {
        phase_ = Phase::Body;
        Lowest().expires_after(Limits().bodyTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = Self()](beast::error_code ec, size_t) {
            if (ec)
                return self->Failed(ec);
            self->Dispatch();
        });
    }

    void Failed(const beast::error_code& ec)
    {
        // This error belongs to the parser's category too, so it is tested before IsMalformed,
        // which would otherwise claim it.
        if (ec == http::error::body_limit)
            return Refuse(HttpRefusal::BodyTooLarge);
        if (IsMalformed(ec))
            return Refuse(HttpRefusal::Malformed);
        Close(); // gone, timed out or stopped
    }

    void Refuse(HttpRefusal why)
    {
        request_.message = {};
        // Only the header is copied; Reply needs its version and method even for a refusal.
        request_.message.base() = parser_->get().base();
        // The rest of what was sent is not read: the connection closes.
        Reply(Handlers().refuse(request_, why), why == HttpRefusal::Busy);
    }

    void Dispatch()
    {
        phase_ = Phase::Calling;
        // No deadline runs during the call, since a slow worker is not the client's delay.
        Lowest().expires_never();
        request_.message = parser_->release();
        parser_.reset();
        // The worker reads request_ without a lock: the loop leaves it alone until the posted
        // Reply runs.
        auto task = [self = Self()] {
            HttpResponse response;
            try {
                response = self->Handlers().serve(self->request_);
            } catch (const std::exception&) {
                response = self->Handlers().refuse(self->request_, HttpRefusal::Failed);
            }
            net::post(self->stream_.get_executor(),
                [self, response = std::move(response)]() mutable { self->Reply(std::move(response), true); });
        };
        // A rejected task never runs, so this is the sole reply. The body was read whole, hence
        // the connection can stay open.
        if (!Enqueue(std::move(task)))
            Reply(Handlers().refuse(request_, HttpRefusal::Busy), true);
    }

    void Reply(HttpResponse reply, bool keepOpen)
    {
        // Abort may have closed the connection while the call ran; its answer is then dropped.
        if (phase_ == Phase::Closed)
            return;
        phase_ = Phase::Writing;
        response_ = {};
        response_.version(request_.message.version());
        response_.result(static_cast<unsigned>(reply.status));
        response_.set(http::field::content_type, reply.contentType);
        if (reply.retryAfterSeconds > 0)
            response_.set(http::field::retry_after, std::to_string(reply.retryAfterSeconds));
        // Inserting, unlike setting, keeps several fields of the same name.
        for (const auto& [name, value] : reply.headers)
            response_.insert(name, value);
        // The size is taken before the body is moved away.
        const size_t length = reply.body.size();
        // A reply to HEAD tells the length of the body it leaves out.
        const bool head = request_.message.method() == http::verb::head;
        if (!head)
            response_.body() = std::move(reply.body);
        // How keep-alive is expressed depends on the HTTP version, so the version has to be set
        // earlier.
        response_.keep_alive(keepOpen && !stopping_ && request_.message.keep_alive());
        response_.prepare_payload();
        // This must follow prepare_payload, which derives the length from the body, here empty.
        if (head)
            response_.content_length(length);
        Lowest().expires_after(Limits().writeTimeout);
        // The write refers to response_ until it completes, which is why the response is a member
        // and not a local.
        http::async_write(stream_, response_, [self = Self(), keepOpen](beast::error_code ec, size_t) {
            if (ec)
                return self->Close();
            if (self->response_.keep_alive())
                return self->WaitForRequest();
            if (keepOpen)
                return self->Close(); // the request was read whole: nothing to drain
            self->Linger();
        });
    }

    // Half-closes, then reads and drops what the client still sends for a
    // moment, so that it sees the reply rather than a reset.
    void Linger()
    {
        phase_ = Phase::Lingering;
        beast::error_code ignored;
        Lowest().socket().shutdown(net::socket_base::shutdown_send, ignored);
        // Drain does not renew this deadline, so it bounds the whole linger however steadily the
        // client sends.
        Lowest().expires_after(LINGER);
        Drain();
    }

    void Drain()
    {
        Lowest().async_read_some(net::buffer(drain_), [self = Self()](beast::error_code ec, size_t got) {
            self->drained_ += got;
            // With the 4096-byte buffer, 64 full reads reach the limit of 262144 bytes.
            if (ec || self->drained_ >= LINGER_BYTES)
                return self->Close();
            self->Drain();
        });
    }

    // May run more than once: closing cancels pending operations, and their handlers call it
    // again. The object itself goes when the last handler or worker releases it.
    void Close()
    {
        phase_ = Phase::Closed;
        parser_.reset();
        Lowest().close();
    }

    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    http::response<http::string_body> response_;
    Phase phase_ = Phase::Waiting;
    bool stopping_ = false;
    std::array<char, 4096> drain_ {};
    size_t drained_ = 0;
};

} // namespace

HttpConnection::HttpConnection(HttpServer& server)
    : server_(server)
{
}

// The derived session's members, the socket among them, are already destroyed here, so the server
// counts a connection as closed only after its socket is gone.
HttpConnection::~HttpConnection()
{
    server_.Closed(id);
}

const HttpLimits& HttpConnection::Limits() const
{
    return server_.options_.limits;
}

const HttpHandlers& HttpConnection::Handlers() const
{
    return server_.handlers_;
}

// HttpServer befriends this base class, and friendship is not inherited, so Session reaches the
// server's private members through these helpers.
bool HttpConnection::Enqueue(std::function<void()> task)
{
    return server_.workers_.TryEnqueue(std::move(task));
}

std::shared_ptr<HttpConnection> HttpConnection::Make(HttpServer& server, net::ip::tcp::socket socket, std::string peer)
{
    // The presence of a TLS context decides the stream type for every connection of the server.
    if (server.tls_)
        return std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(server,
            beast::ssl_stream<beast::tcp_stream>(std::move(socket), *server.tls_), std::move(peer));
    return std::make_shared<Session<beast::tcp_stream>>(server, beast::tcp_stream(std::move(socket)), std::move(peer));
}

} // namespace tk::server
