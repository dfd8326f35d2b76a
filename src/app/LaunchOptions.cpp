/*
 * Turns argv into a LaunchOptions that is ready to run, or into an exit status. ParseLaunchOptions
 * lets CLI11 handle the syntax and the rules that concern one option, then passes the result to
 * Check for numbers, combinations and paths. Check also writes the converted frames and seed back
 * into the options, so they hold their defaults until it has run. A refusal from either stage
 * gives the caller nothing but the status.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <CLI/CLI.hpp>

#include "platform/l10n/Localization.h"
#include "platform/scene/TemplateLibrary.h"

namespace tk::app {

namespace fs = std::filesystem;

namespace {

// The whole of `text` as a number of type T, or nothing: no sign where T has
// none, nothing beyond T's range, nothing after the digits.
template<typename T>
std::optional<T> WholeNumber(const std::string& text)
{
    T value {};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // All three tests are needed: "12x" converts to 12 but stops at the x, a value beyond T's
    // range sets the error, and "-1" is an error for an unsigned T, since from_chars takes a minus
    // only for signed types.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

template<typename T>
std::string RangeOf(T low)
{
    return "a whole number from " + std::to_string(low) + " to " + std::to_string(std::numeric_limits<T>::max());
}

// Why the command line cannot run, or "".
std::string Check(LaunchOptions& o, const std::string& framesText, const std::string& seedText)
{
    if (o.headless && o.offscreen)
        return "--headless and --offscreen exclude each other";
    // Empty text means the option was not given, as nonEmpty refuses an explicit empty value;
    // frames then stays at -1, which is no limit.
    if (!framesText.empty()) {
        auto frames = WholeNumber<int64_t>(framesText);
        // A signed T lets a minus through, so "-1" converts and has to be refused here; otherwise
        // it would mean an endless run.
        if (!frames || *frames < 0)
            return "--frames takes " + RangeOf<int64_t>(0) + ", not \"" + framesText + "\"";
        o.frames = *frames;
    }
    if (o.seedGiven) {
        auto seed = WholeNumber<uint64_t>(seedText);
        if (!seed)
            return "--seed takes " + RangeOf<uint64_t>(0) + ", not \"" + seedText + "\"";
        o.seed = *seed;
    }
    if (!scene::TemplateLibrary::IsSceneName(o.scene))
        return "--scene takes the name of a scene in assets/scenes, which " + std::string(scene::TemplateLibrary::SCENE_NAME_RULE)
            + ", not \"" + o.scene + "\"; use --scene-file for a file elsewhere";
    if (!o.screenshot.empty()) {
        if (o.headless)
            return "--screenshot cannot work with --headless, which draws nothing; use --offscreen";
        // A bare name such as "shot.png" has an empty parent path, which stands for the current
        // folder. The error_code overloads return false on failure instead of throwing.
        fs::path where = fs::path(o.screenshot).parent_path();
        std::error_code ec;
        if (!fs::is_directory(where.empty() ? "." : where, ec))
            return "cannot write the screenshot " + o.screenshot + ": no such folder";
        if (fs::is_directory(o.screenshot, ec))
            return "cannot write the screenshot " + o.screenshot + ": it is a folder";
    }
    return "";
}

} // namespace

std::optional<LaunchOptions> ParseLaunchOptions(int argc, char** argv, int& exitStatus)
{
    LaunchOptions o;
    // Numbers are read as text and converted here: the parser would wrap
    // "-1" into a huge unsigned seed.
    std::string framesText, seedText;
    // A validator returns an empty string to accept and a message to refuse.
    auto nonEmpty = CLI::Validator(
        [](const std::string& value) { return value.empty() ? std::string("an empty value") : std::string(); }, "", "");
    CLI::App cli { "Tumblekin: a one-touch 3D endless runner" };
    cli.add_flag("--headless", o.headless, "no window, no audio device, no GL; fixed frame time; runs as fast as it can");
    cli.add_flag("--offscreen", o.offscreen, "render through EGL without a display (with --screenshot)");
    cli.add_option("--frames", framesText, "stop after N frames")->check(nonEmpty);
    cli.add_option("--seed", seedText, "seed the random generator")->check(nonEmpty);
    cli.add_flag("--autoplay", o.autoplay, "the built-in player plays, holds and releases, and replays after a game over");
    cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG")->check(nonEmpty);
    cli.add_flag("--benchmark", o.benchmark, "print frame-time statistics at the end");
    cli.add_option("--report", o.report, "write the run report as JSON")->check(nonEmpty);
    cli.add_option("--data-dir", o.dataDir, "where preferences and local data live")->check(nonEmpty);
    cli.add_option("--backend", o.backend, "base URL of the game backend, or none (default: the embedded server)")
        ->check([](const std::string& url) {
            // rfind with position 0 can match only at the very start, so this is a prefix test. An
            // empty URL fails it too, which matters because LaunchBackend reads an empty value as
            // a request for the embedded server.
            bool ok = url == "none" || url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
            return ok ? std::string() : std::string("--backend takes an http:// or https:// URL, or none");
        });
    cli.add_option("--lang", o.lang, "language of the screens")->check(CLI::IsMember(Localization::Languages()));
    auto* scene = cli.add_option("--scene", o.scene, "scene to load from assets/scenes/");
    cli.add_option("--scene-file", o.sceneFile, "scene file to load from anywhere")->excludes(scene)->check(nonEmpty);
    cli.add_option("--assets", o.assetsDir, "the assets folder (default: found beside the program)")->check(nonEmpty);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError as well; exit prints the help or the message and
        // returns the status that fits, 0 for help.
        exitStatus = cli.exit(e);
        return std::nullopt;
    }
    // Must be set before Check, which converts the seed text only when this is true. It also tells
    // an explicit "--seed 0" from no seed, as both leave the number at 0.
    o.seedGiven = cli.count("--seed") > 0;
    if (std::string problem = Check(o, framesText, seedText); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        exitStatus = 2;
        return std::nullopt;
    }
    exitStatus = 0;
    return o;
}

} // namespace tk::app
