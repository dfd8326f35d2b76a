#include "app/BackendLaunch.h"

#include "server/BackendServer.h"

#include <cstdio>
#include <filesystem>

namespace tk::app {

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
