#pragma once
// HAProxy run from the repository's deploy/haproxy.cfg, as shipped, in front
// of instances on loopback. Its two listening sockets are bound here on free
// ports and handed to it, so no other process can take them in between.

#include <filesystem>
#include <memory>
#include <vector>

#include "ChildProcess.h"

namespace tk::server::test {

class ProxyProcess {
public:
    // The file names three instances; `instancePorts` has one to three
    // entries and the last one fills the places left (one instance behind
    // the proxy is then named three times). Its log goes to `dir`/haproxy.log.
    ProxyProcess(const std::vector<int>& instancePorts, const std::filesystem::path& dir);
    ~ProxyProcess();

    // The players' port; 0 when the proxy did not start.
    int port() const { return port_; }
    // How many of its instances the health checks count as up, read from
    // the statistics page; -1 when the page does not answer.
    int InstancesUp() const;
    // Waits (boundedly) until exactly `count` instances are up; false when
    // that does not happen within the bound.
    bool WaitForInstancesUp(int count) const;

    // What it wrote to its log so far.
    std::string Log() const;

private:
    std::filesystem::path logPath_;
    int port_ = 0;
    int statsPort_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace tk::server::test
