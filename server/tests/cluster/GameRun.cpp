/*
 * Runs the game as a child process to its end and gathers its exit status, printed output and JSON
 * report from files beside the data folder. The device id is read back from that folder
 * afterwards, so a test can sign in as the player the run created.
 */
#include "GameRun.h"

#include <fstream>

#include "ChildProcess.h"

namespace tk::server::test {

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

GameRun PlayGame(const std::filesystem::path& dataDir, int frames, const std::vector<std::string>& args)
{
    // The report and the log beside the data folder: the game keeps only its
    // own files in there.
    const std::filesystem::path report = dataDir.string() + "-report.json";
    const std::filesystem::path log = dataDir.string() + "-game.log";
    // A test may play twice in one folder; an old report left here would pass for the new run's.
    std::filesystem::remove(report);
    std::filesystem::remove(log);
    ChildProgram game;
    game.executable = TK_GAME_EXE;
    game.args = { "--headless", "--autoplay", "--seed", "7", "--frames", std::to_string(frames), "--data-dir", dataDir.string(),
        "--report", report.string() };
    game.args.insert(game.args.end(), args.begin(), args.end());
    game.outputPath = log.string();
    GameRun run;
    run.status = ChildProcess::Run(game);
    run.log = ReadText(log);
    std::ifstream in(report);
    // Parsing does not throw: a broken report becomes a discarded value, for which is_object() is
    // false.
    if (in)
        run.report = Json::parse(in, nullptr, false);
    return run;
}

std::string DeviceIdIn(const std::filesystem::path& dataDir)
{
    std::string id = ReadText(dataDir / "device-id");
    // Trailing blanks and newlines go: "ab\n" is cut at 1 + 1 = 2. With nothing else in the text,
    // npos + 1 wraps to 0 and the id ends up empty.
    id.erase(id.find_last_not_of(" \n") + 1);
    return id;
}

} // namespace tk::server::test
