#pragma once
// A real backend server on loopback with a fresh database, and a client to
// call it over HTTP. The server's clock is the fixture's, so a test can step
// over an expiry or a day. Every test runs on each storage engine: an
// SQLite file, and a database of its own on the test program's PostgreSQL.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/BackendServer.h"
#include "server/storage/Database.h"

namespace tk::server::test {

using Json = nlohmann::json;

// Bodies the call tests share: buying the cat at its price, and a coin call.
inline const Json BUY_CAT = { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } };

inline Json Coins(int amount) { return { { "VirtualCurrency", "GD" }, { "Amount", amount } }; }

struct HttpReply {
    int status = 0; // 0: no reply at all
    Json body;
    std::string retryAfter;
};

// One call to the server on loopback `port`, over a connection of its own.
HttpReply Send(int port, const std::string& call, const std::string& body, const std::string& contentType = "application/json",
    const std::string& ticket = "", const std::optional<std::string>& requestId = std::nullopt,
    const std::string& forwardedFor = "");

// A temporary directory removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

// The title the game ships, read from assets/title.json.
TitleConfig ShippedTitle();

// A device id long enough to create an account.
std::string DeviceId(int n);

// A fresh empty database on `engine`: a file in `dir`, or a PostgreSQL URL.
std::string NewDatabase(Engine engine, const TempDir& dir);
std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

class ServerFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets a test change the title and the server's options before the
    // server starts.
    virtual void Configure(TitleConfig&) { }
    virtual void ConfigureServer(BackendOptions&) { }

    void StartServer();
    void StopServer();
    // Another instance on the same database, with the same clock and title.
    std::unique_ptr<BackendServer> StartAnother();

    HttpReply Post(const std::string& call, const Json& body, const std::string& ticket = "",
        const std::optional<std::string>& requestId = std::nullopt);
    static HttpReply PostTo(BackendServer& to, const std::string& call, const Json& body, const std::string& ticket = "",
        const std::optional<std::string>& requestId = std::nullopt);
    HttpReply PostRaw(const std::string& call, const std::string& body, const std::string& contentType,
        const std::string& ticket = "");
    // The "data" of a successful reply; fails the test otherwise.
    Json Data(const HttpReply& reply);
    // The error name of a refused reply; fails the test on a success.
    std::string Error(const HttpReply& reply);

    // Signs a new device account in; its session ticket.
    std::string NewPlayer(int n, std::string* playFabId = nullptr);
    void AdvanceClock(int64_t ms) { now_ += ms; }

    TempDir dir;
    std::string dbPath; // the SQLite file or the PostgreSQL URL
    // Sent as X-Forwarded-For when set.
    std::string forwardedFor;
    TitleConfig title;
    std::unique_ptr<BackendServer> server;
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(0);

private:
    std::atomic<int64_t>& now_ = *clock;
};

} // namespace tk::server::test

// Runs every TEST_P of a ServerFixture suite once on each engine.
#define TK_ON_EACH_ENGINE(Suite)                                                                                      \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                          \
        ::testing::Values(::tk::server::Engine::Sqlite, ::tk::server::Engine::Postgres),                              \
        ::tk::server::test::EngineName)
