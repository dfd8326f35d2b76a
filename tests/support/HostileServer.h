#pragma once
// A loopback HTTP server that misbehaves on purpose, for transport tests and
// benchmarks: an endless chunked reply, a reply of a chosen size, a good
// reply, and a port that takes connections and never answers them.

#include <atomic>
#include <string>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tk::test {

class HostileServer {
public:
    static constexpr const char* OK_REPLY = R"({"code":200,"status":"OK","data":{"n":1}})";

    // `largeReply` is what /Client/Large and /Client/GetUserInventory answer, sent with its length.
    explicit HostileServer(std::string largeReply = OK_REPLY) : largeReply_(std::move(largeReply))
    {
        // One request per connection, so that stopping waits for no idle
        // keep-alive connection.
        server_.set_keep_alive_max_count(1);
        server_.Post("/Client/Ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(OK_REPLY, "application/json");
        });
        // The large reply also answers the inventory, a call with a cap of
        // its own.
        for (const char* path : { "/Client/Large", "/Client/GetUserInventory" })
            server_.Post(path, [this](const httplib::Request&, httplib::Response& res) {
                res.set_content(largeReply_, "application/json");
            });
        server_.Post("/Client/Endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 << 10, ' ');
                if (stopping_ || !sink.write(chunk.data(), chunk.size()))
                    return false;
                endlessBytes_ += chunk.size();
                return true;
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();

        // The kernel completes connections into the backlog of a socket that
        // nobody accepts: the client sends its request and hears nothing.
        silent_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(silent_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(silent_, 64);
        socklen_t length = sizeof address;
        ::getsockname(silent_, reinterpret_cast<sockaddr*>(&address), &length);
        silentPort_ = ntohs(address.sin_port);
    }
    ~HostileServer()
    {
        stopping_ = true;
        server_.stop();
        serving_.join();
        ::close(silent_);
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    std::string Url(const std::string& call) const { return "http://127.0.0.1:" + std::to_string(port_) + "/Client/" + call; }
    std::string SilentUrl() const { return "http://127.0.0.1:" + std::to_string(silentPort_) + "/Client/Ok"; }
    // Bytes of the endless reply handed to the socket so far.
    size_t endlessBytes() const { return endlessBytes_; }

private:
    std::string largeReply_;
    httplib::Server server_;
    int port_ = 0;
    std::thread serving_;
    int silent_ = -1;
    int silentPort_ = 0;
    std::atomic<bool> stopping_ { false };
    std::atomic<size_t> endlessBytes_ { 0 };
};

} // namespace tk::test
