#include "app/Application.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <ctime>
#include <filesystem>
#include <map>

#include "app/AutoplayOnline.h"
#include "app/AutoplayPlayer.h"
#include "app/BackendLaunch.h"
#include "app/OffscreenLoop.h"
#include "app/RefusalNotice.h"
#include "app/RunReport.h"
#include "app/WindowedLoop.h"
#include "online/PlayfabManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInputSource.h"
#include "platform/l10n/Localization.h"
#include "platform/os/DataDirectory.h"
#include "platform/os/DataFolder.h"
#include "platform/os/DeviceId.h"
#include "platform/os/Toasts.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/PointerRouter.h"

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

namespace {

// How long the end of an autoplay run waits for replies still under way.
constexpr double BACKEND_DRAIN_SECONDS = 5;
constexpr double QUIT_DRAIN_SECONDS = 1.5;

// Delivers the backend's replies as they come in, until none is awaited or
// `seconds` have passed; outside the frame loop, so no frame waits on it.
void WaitForReplies(BackendClient& backend, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        backend.DeliverReplies();
        if (backend.inFlight() == 0 || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

// The longest a frame of a fixed-time run waits for the backend's replies
// (the transport's own timeouts are shorter).
constexpr double REPLY_WAIT_SECONDS = 30;

// The title this build talks to on the backend.
constexpr const char* DEFAULT_TITLE_ID = "TUMBLEKIN";

int RunApplication(const LaunchOptions& options)
{
    std::string assets = FindAssetsDirectory(options);
    if (auto errors = ProjectSettings::Get().Load(assets + "/project.json"); !errors.empty()) {
        PrintErrors(errors);
        return EXIT_BROKEN_INSTALLATION;
    }

    if (auto errors = Localization::Load(assets + "/l10n", options.lang); !errors.empty()) {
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

    // Without a window the toasts go to stderr, one line each, in call order.
    Toasts::SetEchoToStderr(options.headless);

    // The folder is this game's alone while it runs; a refused one is left
    // exactly as it is.
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    DataFolder::Refusal refusal = DataFolder::Refusal::None;
    std::string refused;
    const std::unique_ptr<DataFolder> folder = DataFolder::Claim(dataDir,
        { Preferences::FILE_NAME, Preferences::WALLET_FILE_NAME, DeviceId::FILE_NAME, EMBEDDED_DATABASE }, refusal,
        refused);
    if (!folder) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        ShowRefusal(options, fonts, refusal);
        return EXIT_DATA_FOLDER_REFUSED;
    }
    Preferences::Open(dataDir);
    DeviceId::SetDirectory(dataDir);
    std::vector<std::string> backendErrors;
    std::optional<BackendLaunch> backendLaunch = LaunchBackend(options.backend, assets, dataDir, backendErrors);
    if (!backendLaunch) {
        PrintErrors(backendErrors);
        return EXIT_BROKEN_INSTALLATION;
    }
    const uint64_t seed = options.seedGiven ? options.seed : static_cast<uint64_t>(std::time(nullptr));
    Random::InitState(seed);

    // The systems are declared before the engine so that they outlive every
    // component that uses them; they run in the order they are added.
    InputSystem input;
    ScriptedInput scripted(input);
    SdlInputSource sdlInput(input);
    // Widgets take the pointer right after it is read; each loop tells it
    // the picture's size.
    PointerRouter pointerRouter;
    BackendClient backend(std::make_unique<CurlTransport>(), BackendSettings { backendLaunch->baseUrl, DEFAULT_TITLE_ID });
    PhysicsWorld physics;
    AudioSystem audio(options.headless ? AudioSystem::Output::Null : AudioSystem::Output::Device);
    Engine engine;
    engine.AddSystem(input);
    engine.AddSystem(pointerRouter);
    engine.AddSystem(backend);
    engine.AddSystem(physics);
    engine.AddSystem(audio);
    scene::TemplateLibrary library(assets);

    // Scenes by name; a --scene-file is known by its file name's stem.
    std::map<std::string, std::string> scenePaths;
    std::string first = options.scene;
    if (!options.sceneFile.empty()) {
        first = fs::path(options.sceneFile).stem().string();
        scenePaths[first] = options.sceneFile;
    }
    // Any other name goes through LoadScene, which keeps it inside
    // assets/scenes.
    auto load = [&](const std::string& name, std::vector<std::string>& errors) {
        auto it = scenePaths.find(name);
        return it != scenePaths.end() ? library.LoadSceneFile(it->second, errors) : library.LoadScene(name, errors);
    };

    std::vector<std::string> errors;
    if (!load(first, errors)) {
        PrintErrors(errors);
        return EXIT_BROKEN_INSTALLATION;
    }
    engine.SetSceneBuilder([&](Engine&, const std::string& name) {
        std::vector<std::string> loadErrors;
        const scene::SceneDesc* desc = load(name, loadErrors);
        if (!desc) {
            // Only a scene named at run time can fail here; the first one was
            // checked above. Say so and keep the game running on what is left.
            PrintErrors(loadErrors);
            return;
        }
        scene::TemplateLibrary::BuildScene(*desc);
    });
    AutoplayPlayer* autoplay = nullptr;
    if (options.autoplay) {
        SceneObject& player = engine.CreateObject("Autoplay");
        engine.MarkPersistent(player);
        engine.BeginBatch();
        autoplay = &player.AddComponent<AutoplayPlayer>(scripted, seed);
        player.AddComponent<AutoplayOnline>(scripted);
        engine.EndBatch();
    }
    std::unique_ptr<RunReport> report;
    if (options.benchmark || !options.report.empty()) {
        report = std::make_unique<RunReport>(seed);
        if (autoplay)
            report->SetMenuFigures(&autoplay->menuFigures());
    }
    // With a fixed frame time the run replays frame by frame: each reply
    // arrives in the frame after its request, in the order of the requests.
    const bool fixedFrames = options.headless || options.offscreen;
    FrameDone afterFrame = [&] {
        if (fixedFrames)
            backend.WaitUntilAnswered(REPLY_WAIT_SECONDS);
        if (report)
            report->SampleFrame(engine);
    };

    int status = EXIT_OK;
    try {
        engine.LoadSceneNow(first);
        if (options.offscreen) {
            status = RunOffscreenLoop(engine, options, fonts, afterFrame);
        } else if (!options.headless) {
            status = RunWindowedLoop(engine, options, fonts, sdlInput, afterFrame);
        } else {
            // Nothing is drawn, but the screens are laid out on a window of
            // the usual size so that taps reach their buttons.
            pointerRouter.SetScreenSize(DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT);
            RunHeadlessLoop(engine, options, afterFrame);
        }
    } catch (const scene::BuildLimitError& e) {
        // The content runs away; what it built is dropped with the engine.
        std::fprintf(stderr, "%s\n", e.what());
        Preferences::Flush();
        return EXIT_BROKEN_INSTALLATION;
    }

    // The last upload may still be on its way, and coins of a run left
    // unfinished go now: their replies are part of the account the report
    // describes. A player's quit waits for them only briefly.
    const bool handedIn = game::PlayfabManager::Instance && game::PlayfabManager::Instance->UploadBeforeQuit();
    if (options.autoplay)
        WaitForReplies(backend, BACKEND_DRAIN_SECONDS);
    else if (handedIn)
        WaitForReplies(backend, QUIT_DRAIN_SECONDS);
    Preferences::Flush();
    if (report && options.autoplay) {
        report->SetOnline(AutoplayOnline::Summary(&backend));
    }
    if (report) {
        if (options.benchmark)
            report->PrintSummary();
        if (!options.report.empty() && !report->WriteJson(options.report))
            status = EXIT_FAILURE;
    }
    return status;
}

} // namespace tk::app
