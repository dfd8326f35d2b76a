#include "app/Application.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "app/OffscreenLoop.h"
#include "app/WindowedLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/os/DataDirectory.h"
#include "platform/os/Toasts.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/TemplateLibrary.h"

namespace tk::app {

namespace fs = std::filesystem;

namespace {

void PrintErrors(const std::vector<std::string>& errors)
{
    for (auto& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
}

} // namespace

std::string FindAssetsDirectory(const LaunchOptions& options)
{
    if (!options.assetsDir.empty())
        return options.assetsDir;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    fs::path beside = exe.parent_path().parent_path() / "assets";
    if (!ec && fs::exists(beside / "project.json"))
        return beside.string();
    return TK_SOURCE_ASSETS_DIR;
}

int RunApplication(const LaunchOptions& options)
{
    std::string assets = FindAssetsDirectory(options);
    if (auto errors = ProjectSettings::Get().Load(assets + "/project.json"); !errors.empty()) {
        PrintErrors(errors);
        return EXIT_BROKEN_INSTALLATION;
    }

    // Drawing needs both fonts; without them the installation is broken.
    FontFiles fonts;
    if (!options.headless)
        if (std::string missing = fonts.Locate(); !missing.empty()) {
            std::fprintf(stderr, "%s\n", missing.c_str());
            return EXIT_BROKEN_INSTALLATION;
        }

    Preferences::Open(options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir);
    Random::InitState(options.seedGiven ? options.seed : static_cast<uint64_t>(std::time(nullptr)));

    Engine engine;
    scene::TemplateLibrary library(assets);

    // Scenes by name; a --scene-file is known by its file name's stem.
    std::map<std::string, std::string> scenePaths;
    std::string first = options.scene;
    if (!options.sceneFile.empty()) {
        first = fs::path(options.sceneFile).stem().string();
        scenePaths[first] = options.sceneFile;
    }
    auto pathOf = [&](const std::string& name) {
        auto it = scenePaths.find(name);
        return it != scenePaths.end() ? it->second : library.ScenePath(name);
    };

    std::vector<std::string> errors;
    if (!library.LoadSceneFile(pathOf(first), errors)) {
        PrintErrors(errors);
        return EXIT_BROKEN_INSTALLATION;
    }
    engine.SetSceneBuilder([&](Engine&, const std::string& name) {
        std::vector<std::string> loadErrors;
        const scene::SceneDesc* desc = library.LoadSceneFile(pathOf(name), loadErrors);
        if (!desc) {
            // Only a scene named at run time can fail here; the first one was
            // checked above. Say so and keep the game running on what is left.
            PrintErrors(loadErrors);
            return;
        }
        scene::TemplateLibrary::BuildScene(*desc);
    });
    engine.LoadSceneNow(first);

    int status = EXIT_OK;
    if (options.offscreen) {
        status = RunOffscreenLoop(engine, options, fonts);
    } else if (!options.headless) {
        // FIXME: hand the events to the input layer's SDL source once it lands.
        status = RunWindowedLoop(engine, options, fonts, nullptr);
    } else {
        // Nothing draws the toasts: print them as they come.
        Toasts::SetEchoToStderr(true);
        for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            engine.RunFixedFrame();
            if (engine.quitRequested())
                break;
        }
    }

    Preferences::Flush();
    return status;
}

} // namespace tk::app
