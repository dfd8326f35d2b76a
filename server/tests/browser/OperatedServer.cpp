/*
 * Runs the real server on a temporary title file and database, and wraps the game calls the page
 * tests need. The constructor writes the title, has the server's command line make a secret key in
 * the database, and only then starts the server on both. A step that fails leaves its reason in
 * the error text and ends the setup there.
 */
#include "OperatedServer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace tk::browser {

namespace {

using server::test::HttpReply;
using server::test::Json;

// The longest display name the page tests use is 28 characters; the shipped
// title allows 25.
constexpr int TEST_NAME_MAX_LENGTH = 32;

// What the server's command line prints on stdout for `args`, and its exit
// status.
int RunServerCommand(std::vector<std::string> args, std::string& printed)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), TK_SERVER_EXE);
    // These pointers lead into the strings of args, so they are taken after the insert, which may
    // move the strings.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, TK_SERVER_EXE, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would never report the end of the output.
    close(out[1]);
    char buffer[4096];
    ssize_t got;
    // The output is drained before waitpid, since a child that fills the pipe would block and
    // never exit.
    while (spawned && (got = read(out[0], buffer, sizeof buffer)) > 0)
        printed.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    if (!spawned)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by signal 9 gives 137, as in a shell.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string LastLine(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // With no newline left, rfind gives npos and adding 1 wraps to 0, so a single line comes back
    // whole; "a\nb\n" gives "b".
    return text.substr(text.rfind('\n') + 1);
}

} // namespace

OperatedServer::OperatedServer()
{
    std::ifstream shipped(std::string(TK_SOURCE_ASSETS_DIR) + "/title.json");
    Json title = Json::parse(shipped, nullptr, false);
    if (!title.is_object()) {
        error_ = "the shipped title.json does not read";
        return;
    }
    // Changed only in the copy written to the temporary directory.
    title["limits"]["displayNameMaxLength"] = TEST_NAME_MAX_LENGTH;
    const std::string titlePath = (dir_.path / "title.json").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // server reads it.
    std::ofstream(titlePath) << title.dump(2);
    const std::string dbPath = (dir_.path / "backend.db").string();
    std::string printed;
    const int status = RunServerCommand({ "--db", dbPath, "--new-secret-key", "page-tests" }, printed);
    key_ = LastLine(printed);
    if (status != 0 || key_.size() != 64) {
        error_ = "the key command exited with " + std::to_string(status) + ": " + printed;
        return;
    }
    process_ = std::make_unique<server::test::ServerProcess>(
        std::vector<std::string> { "--title", titlePath, "--db", dbPath, "--web-dir", TK_WEB_DIR });
    if (process_->port() == 0)
        error_ = "the server did not come up";
}

std::string OperatedServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

HttpReply OperatedServer::Call(const std::string& call, const Json& body, const std::string& ticket)
{
    return server::test::Send(port(), call, body.dump(), "application/json", ticket);
}

HttpReply OperatedServer::SignIn(const std::string& customId)
{
    // CreateAccount is left out here, while NewPlayer sends it as true.
    return Call("LoginWithCustomID", { { "TitleId", "TUMBLEKIN" }, { "CustomId", customId } }, "");
}

OperatedServer::Player OperatedServer::NewPlayer(const std::string& customId, const std::string& displayName)
{
    // The ticket is filled in only after both the login and the naming succeed, so callers can
    // take an empty ticket as failure and read the error text.
    Player player { customId, "", "" };
    HttpReply login = Call("LoginWithCustomID",
        { { "TitleId", "TUMBLEKIN" }, { "CustomId", customId }, { "CreateAccount", true } }, "");
    if (login.status != 200) {
        error_ = login.body.dump();
        return player;
    }
    const std::string ticket = login.body["data"]["SessionTicket"];
    HttpReply named = Call("UpdateUserTitleDisplayName", { { "DisplayName", displayName } }, ticket);
    if (named.status != 200) {
        error_ = named.body.dump();
        return player;
    }
    player.playFabId = login.body["data"]["PlayFabId"];
    player.ticket = ticket;
    return player;
}

void OperatedServer::ReportScore(const Player& player, int score)
{
    // For a score of 4321 the braces build {"Statistics":[{"StatisticName":"rank","Value":4321}]},
    // a list with one entry.
    Call("UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", score } } } } },
        player.ticket);
}

} // namespace tk::browser
