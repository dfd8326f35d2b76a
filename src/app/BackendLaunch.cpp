#include "app/BackendLaunch.h"

#include "server/BackendServer.h"
#include "server/storage/DatabaseHealth.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/l10n/Localization.h"
#include "platform/os/MoveAside.h"
#include "platform/os/PrivateFile.h"
#include "platform/os/Toasts.h"

namespace tk::app {

namespace {

// SQLite's files beside a database, which belong to it.
constexpr const char* DATABASE_COMPANIONS[] = { "-wal", "-shm", "-journal" };

// A damaged database is kept aside with its companions under one dated name
// (so that it opens there as it was) and the game starts a new one. The
// player's other files, the device id first, stay as they are, so the
// account comes back on the new database.
void KeepDamagedDatabaseAside(const std::string& dbPath, const std::string& damage)
{
    std::string why;
    std::string aside = MoveAside(dbPath, why);
    if (aside.empty()) {
        std::fprintf(stderr, "the database %s is damaged (%s) and cannot be moved aside: %s\n", dbPath.c_str(),
            damage.c_str(), why.c_str());
        return;
    }
    for (const char* companion : DATABASE_COMPANIONS)
        if (!RenameNoReplace(dbPath + companion, aside + companion) && errno != ENOENT)
            std::fprintf(stderr, "the file %s%s cannot be moved beside %s: %s\n", dbPath.c_str(), companion,
                aside.c_str(), std::strerror(errno));
    std::fprintf(stderr, "the database %s was damaged (%s); it is kept as %s and a new one is started\n",
        dbPath.c_str(), damage.c_str(), aside.c_str());
    Toasts::Post(Localization::Get("database_damaged"));
}

// The database and its companions are the player's alone, new or older.
void KeepDatabasePrivate(const std::string& dbPath)
{
    CreatePrivateFile(dbPath);
    MakePrivate(dbPath);
    for (const char* companion : DATABASE_COMPANIONS)
        MakePrivate(dbPath + companion);
}

} // namespace

BackendLaunch::BackendLaunch() = default;
BackendLaunch::BackendLaunch(BackendLaunch&&) noexcept = default;
BackendLaunch& BackendLaunch::operator=(BackendLaunch&&) noexcept = default;
BackendLaunch::~BackendLaunch() = default;

std::optional<BackendLaunch> LaunchBackend(const std::string& backendFlag, const std::string& assetsDir,
    const std::string& dataDir, std::vector<std::string>& errors)
{
    BackendLaunch launch;
    if (backendFlag == NO_BACKEND)
        return launch;
    if (!backendFlag.empty()) {
        launch.baseUrl = backendFlag;
        return launch;
    }
    auto title = server::TitleConfig::Load(assetsDir + "/title.json", errors);
    if (!title)
        return std::nullopt;
    server::BackendOptions options;
    options.dbPath = (std::filesystem::path(dataDir) / EMBEDDED_DATABASE).string();
    if (std::string damage = server::DatabaseDamage(options.dbPath); !damage.empty())
        KeepDamagedDatabaseAside(options.dbPath, damage);
    KeepDatabasePrivate(options.dbPath);
    options.title = std::move(*title);
    // One player: a few workers are plenty.
    options.workers = 4;
    options.queuedCalls = 32;
    std::string error;
    launch.embedded = server::BackendServer::Start(std::move(options), error);
    if (!launch.embedded) {
        std::fprintf(stderr, "the embedded backend did not start, playing without one: %s\n", error.c_str());
        return launch;
    }
    launch.baseUrl = launch.embedded->BaseUrl();
    return launch;
}

} // namespace tk::app
