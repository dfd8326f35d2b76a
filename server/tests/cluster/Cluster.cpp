/*
 * Registers one global gtest environment that brings up a database, the server instances and then
 * the proxy, in that order because each needs the one before. Tests reach it through Get, which is
 * valid only once SetUp has run. The ports recorded at the start let a killed instance come back
 * where the proxy expects it.
 */
#include "Cluster.h"

#include <thread>

#include "PostgresProcess.h"
#include "UnlimitedTitle.h"

namespace tk::server::test {

namespace {

Cluster* current = nullptr;
// gtest owns the environment and tears it down after the last test.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new Cluster);

} // namespace

Cluster& Cluster::Get()
{
    return *current;
}

std::vector<std::string> Cluster::InstanceArgs(const std::string& database) const
{
    return { "--title", titlePath_, "--db", database, "--workers", "8", "--trusted-proxy", "127.0.0.1" };
}

void Cluster::SetUp()
{
    current = this;
    (void)registered;
    dir_ = std::make_unique<TempDir>();
    titlePath_ = WriteUnlimitedTitle(dir());
    database_ = PostgresProcess::Shared().CreateDatabase();
    // All at once, as a service manager starts them: the first start on the
    // empty database migrates it while the others wait their turn.
    std::vector<std::thread> starting;
    // Each thread fills its own slot of the array, so no lock is needed; the joins below must
    // finish before the ports are read.
    for (auto& instance : instances_)
        starting.emplace_back([&] { instance = std::make_unique<ServerProcess>(InstanceArgs(database_)); });
    for (auto& thread : starting)
        thread.join();
    for (int i = 0; i < INSTANCES; ++i) {
        ports_[static_cast<size_t>(i)] = instances_[static_cast<size_t>(i)]->port();
        ASSERT_NE(ports_[static_cast<size_t>(i)], 0) << "instance " << i << " did not start";
    }
    proxy_ = std::make_unique<ProxyProcess>(std::vector<int>(ports_.begin(), ports_.end()), dir());
    ASSERT_NE(proxy_->port(), 0) << "the proxy did not start";
    ASSERT_TRUE(proxy_->WaitForInstancesUp(INSTANCES)) << "the proxy does not see the instances up:\n" << proxy_->Log();
}

void Cluster::TearDown()
{
    // The proxy goes before the instances it forwards to, and the folder last, since it holds the
    // title file they were started with.
    proxy_.reset();
    for (auto& instance : instances_)
        instance.reset();
    dir_.reset();
}

void Cluster::Kill9(int i)
{
    instances_.at(static_cast<size_t>(i))->Kill9();
}

bool Cluster::Restart(int i)
{
    auto& instance = instances_.at(static_cast<size_t>(i));
    // The old process object goes first, so that its port is free for the new one. instancePort
    // reads the recorded number and still works after this.
    instance.reset();
    instance = std::make_unique<ServerProcess>(InstanceArgs(database_), "127.0.0.1:" + std::to_string(instancePort(i)));
    return instance->port() == instancePort(i) && proxy_->WaitForInstancesUp(INSTANCES);
}

} // namespace tk::server::test
