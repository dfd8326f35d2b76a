/*
 * Gives each test its own database, title and clock, starts a real server on them and calls it
 * over HTTP. SetUp settles the path and title before the server starts, because StartAnother
 * copies them into the server's options. The clock is shared instead, so stepping it moves every
 * server started from the fixture. Post, PostTo and PostRaw go through Send, and Data or Error
 * then checks the reply and extracts what the test needs. TearDown stops the fixture's server
 * before it drops a PostgreSQL database.
 */
#include "ServerFixture.h"

#include <chrono>
#include <cstdio>
#include <random>

#include <httplib.h>

#include "PostgresProcess.h"
#include "server/storage/DatabasePool.h"

namespace tk::server::test {

TempDir::TempDir()
{
    std::random_device random;
    // Two random numbers make a clash unlikely; create_directories accepts an existing directory,
    // so two fixtures with the same name would silently share it.
    path = std::filesystem::temp_directory_path() / ("tk-server-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ec);
}

TitleConfig ShippedTitle()
{
    std::vector<std::string> errors;
    auto title = TitleConfig::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/title.json", errors);
    // GoogleTest evaluates the message only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return title ? *title : TitleConfig {};
}

std::string NewDatabase(Engine engine, const TempDir& dir)
{
    if (engine == Engine::Postgres)
        return PostgresProcess::Shared().CreateDatabase();
    // Counts across calls, so a second database in the same directory gets backend-2.db and not
    // the first one's file.
    static int files = 0;
    return (dir.path / ("backend-" + std::to_string(++files) + ".db")).string();
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

void ServerFixture::SetUp()
{
    dbPath = NewDatabase(GetParam(), dir);
    title = ShippedTitle();
    // Runs on the loaded title, so a test overrides single values and keeps the rest as shipped.
    Configure(title);
    *clock = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                 .count();
    StartServer();
}

void ServerFixture::TearDown()
{
    StopServer();
    // An SQLite file needs no step here, as it goes with the temporary directory.
    if (DatabasePool::IsPostgresUrl(dbPath))
        PostgresProcess::Shared().DropDatabase(dbPath);
}

void ServerFixture::StartServer()
{
    server = StartAnother();
    // A fatal failure during SetUp makes GoogleTest skip the test body, so tests can use `server`
    // unchecked.
    ASSERT_TRUE(server);
}

std::unique_ptr<BackendServer> ServerFixture::StartAnother()
{
    BackendOptions options;
    options.dbPath = dbPath;
    options.title = title;
    // The callback holds its own reference, so the clock outlives the fixture if a server does.
    auto shared = clock;
    options.clock = [shared] { return shared->load(); };
    // Comes after the defaults, so a test can replace any of them, the clock included.
    ConfigureServer(options);
    std::string error;
    auto started = BackendServer::Start(std::move(options), error);
    EXPECT_TRUE(started) << error;
    return started;
}

void ServerFixture::StopServer()
{
    server.reset();
}

HttpReply Send(int port, const std::string& call, const std::string& body, const std::string& contentType,
    const std::string& ticket, const std::optional<std::string>& requestId, const std::string& forwardedFor)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    if (requestId)
        headers.emplace("X-Request-Id", *requestId);
    if (!forwardedFor.empty())
        headers.emplace("X-Forwarded-For", forwardedFor);
    auto result = client.Post(("/Client/" + call).c_str(), headers, body, contentType.c_str());
    HttpReply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    // With exceptions off, a body that is not JSON becomes a discarded value, which the is_object
    // checks in Data and Error catch.
    reply.body = Json::parse(result->body, nullptr, false);
    reply.retryAfter = result->get_header_value("Retry-After");
    return reply;
}

HttpReply ServerFixture::Post(const std::string& call, const Json& body, const std::string& ticket,
    const std::optional<std::string>& requestId)
{
    return Send(server->port(), call, body.dump(), "application/json", ticket, requestId, forwardedFor);
}

HttpReply ServerFixture::PostTo(BackendServer& to, const std::string& call, const Json& body, const std::string& ticket,
    const std::optional<std::string>& requestId)
{
    return Send(to.port(), call, body.dump(), "application/json", ticket, requestId);
}

HttpReply ServerFixture::PostRaw(const std::string& call, const std::string& body, const std::string& contentType,
    const std::string& ticket)
{
    return Send(server->port(), call, body, contentType, ticket, std::nullopt, forwardedFor);
}

Json ServerFixture::Data(const HttpReply& reply)
{
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    // The failure is already recorded; an empty object lets the caller's lookups with defaults go
    // on without throwing.
    if (reply.status != 200 || !reply.body.is_object() || !reply.body.contains("data"))
        return Json::object();
    EXPECT_FALSE(reply.body.contains("error"));
    return reply.body["data"];
}

std::string ServerFixture::Error(const HttpReply& reply)
{
    EXPECT_NE(reply.status, 200) << reply.body.dump();
    if (!reply.body.is_object() || !reply.body.contains("error"))
        return "(no error: " + reply.body.dump() + ")";
    return reply.body["error"].get<std::string>();
}

std::string DeviceId(int n)
{
    char id[40];
    // "device-" and 25 zero-padded digits make 32 characters, within the 40 of the buffer; 1
    // becomes 24 zeros and a 1.
    std::snprintf(id, sizeof id, "device-%025d", n);
    return id;
}

std::string ServerFixture::NewPlayer(int n, std::string* playFabId)
{
    Json data = Data(Post("LoginWithCustomID", { { "TitleId", title.titleId }, { "CustomId", DeviceId(n) }, { "CreateAccount", true } }));
    // After a failed login Data gives an empty object, so the id and the ticket come back empty.
    if (playFabId)
        *playFabId = data.value("PlayFabId", "");
    return data.value("SessionTicket", "");
}

} // namespace tk::server::test
