#include "app/LaunchOptions.h"

#include "platform/l10n/Localization.h"

#include <CLI/CLI.hpp>

namespace tk::app {

std::optional<LaunchOptions> ParseLaunchOptions(int argc, char** argv, int& exitStatus)
{
    LaunchOptions o;
    CLI::App cli { "Tumblekin: a one-touch 3D endless runner" };
    cli.add_flag("--headless", o.headless, "no window, no audio device, no GL; fixed frame time; runs as fast as it can");
    cli.add_flag("--offscreen", o.offscreen, "render through EGL without a display (with --screenshot)");
    cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "seed the random generator");
    cli.add_flag("--autoplay", o.autoplay, "the built-in player plays, holds and releases, and replays after a game over");
    cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG");
    cli.add_flag("--benchmark", o.benchmark, "print frame-time statistics at the end");
    cli.add_option("--report", o.report, "write the run report as JSON");
    cli.add_option("--data-dir", o.dataDir, "where preferences and local data live");
    cli.add_option("--backend", o.backend, "base URL of the game backend (default: the embedded server)");
    cli.add_option("--lang", o.lang, "language of the screens")->check(CLI::IsMember(Localization::Languages()));
    auto* scene = cli.add_option("--scene", o.scene, "scene to load from assets/scenes/");
    cli.add_option("--scene-file", o.sceneFile, "scene file to load from anywhere")->excludes(scene);
    cli.add_option("--assets", o.assetsDir, "the assets folder (default: found beside the program)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitStatus = cli.exit(e);
        return std::nullopt;
    }
    o.seedGiven = cli.count("--seed") > 0;
    if (o.headless && o.offscreen) {
        std::fprintf(stderr, "--headless and --offscreen exclude each other\n");
        exitStatus = 2;
        return std::nullopt;
    }
    exitStatus = 0;
    return o;
}

} // namespace tk::app
