#pragma once
// Three tumblekin-server processes on one PostgreSQL with HAProxy in front,
// all on loopback, started once for the whole test program (a global test
// environment) and torn down at its end. A test that kills an instance
// starts it again before it ends, so the next one finds all three up.

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ProxyProcess.h"
#include "ServerFixture.h"
#include "ServerProcess.h"

namespace tk::server::test {

class Cluster : public ::testing::Environment {
public:
    static constexpr int INSTANCES = 3;

    // The environment of this program.
    static Cluster& Get();

    void SetUp() override;
    void TearDown() override;

    int proxyPort() const { return proxy_ ? proxy_->port() : 0; }
    int instancePort(int i) const { return ports_.at(static_cast<size_t>(i)); }
    const ProxyProcess& proxy() const { return *proxy_; }
    // The PostgreSQL URL the instances were given as --db, and the title file.
    const std::string& database() const { return database_; }
    const std::string& titlePath() const { return titlePath_; }
    const std::filesystem::path& dir() const { return dir_->path; }

    // kill -9 of instance `i`.
    void Kill9(int i);
    // Starts instance `i` again on its port and waits until the proxy's
    // health checks count all instances up; false when that does not happen.
    bool Restart(int i);

    // A device id no other test of the program uses.
    std::string NewDeviceId() { return DeviceId(nextDevice_++); }

    // The arguments an instance on this cluster's database is started with.
    std::vector<std::string> InstanceArgs(const std::string& database) const;

private:
    // Made in SetUp and removed in TearDown: gtest never destroys its
    // environments.
    std::unique_ptr<TempDir> dir_;
    std::string database_;
    std::string titlePath_;
    std::array<std::unique_ptr<ServerProcess>, INSTANCES> instances_;
    std::array<int, INSTANCES> ports_ {};
    std::unique_ptr<ProxyProcess> proxy_;
    std::atomic<int> nextDevice_ { 1 };
};

} // namespace tk::server::test
