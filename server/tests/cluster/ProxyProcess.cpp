/*
 * Binds two loopback sockets, starts HAProxy with them as descriptors 3 and 4, and passes the
 * instances' addresses in its environment. The ports stay 0 unless the process is running.
 * Starting does not wait for the health checks, so a caller waits for the instances to be up,
 * which polls the statistics page, before it relies on them.
 */
#include "ProxyProcess.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace tk::server::test {

namespace {

// The number of TK_INSTANCE_ variables set below; it has to match the servers named in the
// configuration file.
constexpr int INSTANCES_IN_FILE = 3;
constexpr auto UP_BOUND = std::chrono::seconds(60);

// A listening socket on a free loopback port, numbered above the ones the
// child is given; its descriptor and the port.
std::pair<int, int> Listen()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return { -1, 0 };
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so the system picks a free one at bind, and getsockname
    // reads back which.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 1024) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return { -1, 0 };
    }
    // The copy gets the lowest free number from 20 up, so it cannot collide with 3 and 4, the
    // numbers the sockets take in the child. Close-on-exec keeps it out of other programs. If the
    // copy fails, the -1 returned stops the constructor from starting the proxy.
    int high = fcntl(fd, F_DUPFD_CLOEXEC, 20);
    close(fd);
    return { high, ntohs(address.sin_port) };
}

} // namespace

ProxyProcess::ProxyProcess(const std::vector<int>& instancePorts, const std::filesystem::path& dir)
{
    auto [players, playersPort] = Listen();
    auto [stats, statsPort] = Listen();
    if (players >= 0 && stats >= 0 && !instancePorts.empty()) {
        ChildProgram program;
        program.executable = TK_HAPROXY_EXE;
        program.args = { "-db", "-f", std::string(TK_SOURCE_DIR) + "/deploy/haproxy.cfg" };
        program.environment = {
            "TK_PROXY_UNPRIVILEGED=1",
            "TK_PROXY_LOG=stderr",
            "TK_PROXY_LISTEN=fd@3",
            "TK_PROXY_STATS=fd@4",
        };
        for (int i = 0; i < INSTANCES_IN_FILE; ++i) {
            // Places past the end reuse the last port: two ports A and B give A, B, B.
            int port = instancePorts[std::min<size_t>(static_cast<size_t>(i), instancePorts.size() - 1)];
            program.environment.push_back("TK_INSTANCE_" + std::to_string(i + 1) + "=127.0.0.1:" + std::to_string(port));
        }
        program.descriptors = { { players, 3 }, { stats, 4 } };
        logPath_ = dir / "haproxy.log";
        program.outputPath = logPath_.string();
        process_ = std::make_unique<ChildProcess>(program);
        if (process_->running()) {
            port_ = playersPort;
            statsPort_ = statsPort;
        }
    }
    // The proxy holds its own copies now.
    if (players >= 0)
        close(players);
    if (stats >= 0)
        close(stats);
}

ProxyProcess::~ProxyProcess() = default;

std::string ProxyProcess::Log() const
{
    std::ifstream in(logPath_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int ProxyProcess::InstancesUp() const
{
    // -1 means "cannot tell" and is kept apart from 0, which means the page answered and no
    // instance is up.
    if (statsPort_ == 0)
        return -1;
    httplib::Client client("127.0.0.1", statsPort_);
    client.set_connection_timeout(2);
    client.set_read_timeout(2);
    client.set_url_encode(false); // the page's ";csv" as it stands
    auto reply = client.Get("/stats;csv");
    if (!reply || reply->status != 200)
        return -1;
    // One line a server: proxy,server,... with the state in the 18th field;
    // the proxy sends requests to a server until it says "DOWN".
    int up = 0;
    std::istringstream lines(reply->body);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            fields.push_back(cell);
        // Index 17 is the 18th field, and the size check skips shorter lines. The FRONTEND and
        // BACKEND rows are totals, not servers. An instance named three times in the file counts
        // three times here.
        if (fields.size() > 17 && fields[0] == "instances" && fields[1] != "FRONTEND" && fields[1] != "BACKEND"
            && fields[17].rfind("UP", 0) == 0) // "UP", or "UP 1/2" while failing checks count down
            ++up;
    }
    return up;
}

// The match is exact, so this can also wait for the count to fall after an instance stops. A page
// that does not answer gives -1, which matches no real count, and is asked again.
bool ProxyProcess::WaitForInstancesUp(int count) const
{
    const auto deadline = std::chrono::steady_clock::now() + UP_BOUND;
    while (std::chrono::steady_clock::now() < deadline) {
        if (InstancesUp() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace tk::server::test
