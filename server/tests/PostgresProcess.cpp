/*
 * Runs a PostgreSQL cluster of its own as a child process. The constructor makes a directory,
 * fills it with initdb and launches the server on a free port; databases are then made and dropped
 * over a short superuser connection for each statement, and the destructor stops the server and
 * deletes the directory. The state that ties this together is pid_: above zero while there is a
 * child to signal and reap, -1 otherwise. Stop and Start look at it first, so repeating either
 * does nothing.
 */
#include "PostgresProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace tk::server::test {

namespace {

// Binding to port 0 lets the kernel choose an unused port, and getsockname reads back which one.
// The socket is closed again before the return, so the port is not reserved for the caller.
int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    if (port == 0)
        throw std::runtime_error("postgres test server: no free loopback port");
    return port;
}

// The account the server runs as: `postgres` when we are root, else ourselves.
struct RunAs {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

RunAs ServerAccount()
{
    RunAs account;
    if (geteuid() != 0)
        return account;
    const passwd* user = getpwnam("postgres");
    if (!user)
        throw std::runtime_error("postgres test server: running as root, but there is no `postgres` system user");
    account.change = true;
    // Copied out because getpwnam's record is static storage that a later lookup may overwrite.
    account.uid = user->pw_uid;
    account.gid = user->pw_gid;
    return account;
}

// A file that cannot be opened gives an empty string, so an error message that quotes a log still
// gets out.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `binary args...` with its output in `log`, as the server account,
// dying with this process; its pid.
int Spawn(const std::string& binary, const std::vector<std::string>& args, const std::string& log)
{
    // The account lookup and the argument list allocate memory, so both are done before fork: in
    // the child, another thread's lock on the allocator could be held for good.
    RunAs account = ServerAccount();
    std::vector<std::string> all { binary };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must therefore be complete before this
    // loop and stay unchanged until execv.
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("postgres test server: fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // The order matters: after setuid has given up root, the process may no longer change its
        // groups.
        if (account.change && (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
            _exit(126);
        // Opened after the change of account, so a new log belongs to the server account. O_APPEND
        // keeps earlier output when a later launch writes to the same log.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        // Returns only on failure, and the parent then sees exit status 127 from waitpid.
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Keeps the shared server between tests. Resetting the pointer runs the PostgresProcess
// destructor, and does nothing if no test asked for a server.
class SharedServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { server.reset(); }
    std::unique_ptr<PostgresProcess> server;
};

SharedServerEnvironment* Environment()
{
    // gtest owns and deletes the environment after the last test.
    static SharedServerEnvironment* environment = [] {
        auto* made = new SharedServerEnvironment;
        ::testing::AddGlobalTestEnvironment(made);
        return made;
    }();
    return environment;
}

// Registered before main runs, so its TearDown comes after every test.
[[maybe_unused]] const bool registered = (Environment(), true);

} // namespace

PostgresProcess& PostgresProcess::Shared()
{
    auto* environment = Environment();
    // If the constructor throws, the pointer stays empty and the next call tries again.
    if (!environment->server)
        environment->server = std::make_unique<PostgresProcess>();
    return *environment->server;
}

PostgresProcess::PostgresProcess(bool durable)
    : durable_(durable)
{
    static int made = 0;
    // The pid separates test programs running at once, the counter separates servers within one
    // program. A directory left by an earlier process with the same pid is cleared first.
    dir_ = ::testing::TempDir() + "tk-pg-" + std::to_string(getpid()) + "-" + std::to_string(made++);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    RunAs account = ServerAccount();
    // initdb already runs as the server account and creates its data directory in here, so the
    // directory must change hands before InitCluster.
    if (account.change && chown(dir_.c_str(), account.uid, account.gid) != 0) {
        std::filesystem::remove_all(dir_);
        throw std::runtime_error("postgres test server: cannot hand " + dir_ + " to the postgres user");
    }
    try {
        InitCluster();
        // A free port can be taken by someone else before the server binds it.
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
            port_ = FreePort();
            // An early exit puts pid_ back to -1, so the loop goes on with another port; the fifth
            // one, at attempt 4, throws. A server that runs but does not answer gets no second
            // try, since Launch itself throws.
            if (!Launch() && attempt == 4)
                throw std::runtime_error("postgres test server did not start:\n" + ReadFile(dir_ + "/postgres.log"));
        }
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the child and the
        // directory are dealt with here.
        Stop();
        std::filesystem::remove_all(dir_);
        throw;
    }
}

PostgresProcess::~PostgresProcess()
{
    Stop();
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void PostgresProcess::Run(const std::string& binary, const std::vector<std::string>& args, const std::string& log)
{
    int pid = Spawn(std::string(BIN_DIR) + "/" + binary, args, log);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal fails the run just as a nonzero exit does. A missing binary also ends up
    // here, through the 127 of Spawn's child.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("postgres test server: " + binary + " failed:\n" + ReadFile(log));
}

void PostgresProcess::InitCluster()
{
    // Trust authentication is the reason that neither Url nor the conninfo in Launch carries a
    // password.
    Run("initdb", { "-D", dir_ + "/data", "-U", SUPERUSER, "--auth=trust", "-E", "UTF8", "--no-locale", "--no-sync" },
        dir_ + "/initdb.log");
}

bool PostgresProcess::Launch()
{
    std::vector<std::string> args = { "-D", dir_ + "/data", "-k", dir_, "-h", "127.0.0.1", "-p", std::to_string(port_), "-c",
        "max_connections=400", "-c", "shared_buffers=64MB" };
    // Without these flushes a crash of the machine can lose data, but a clean shutdown still keeps
    // it for the next Start.
    if (!durable_)
        args.insert(args.end(), { "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off" });
    pid_ = Spawn(std::string(BIN_DIR) + "/postgres", args, dir_ + "/postgres.log");
    const std::string conninfo = "host=" + dir_ + " port=" + std::to_string(port_) + " user=" + SUPERUSER
        + " dbname=postgres connect_timeout=2";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG asks whether the child has ended without waiting for it. Once it is reaped its
        // pid may be given to another process, so pid_ is cleared and Stop cannot signal a
        // stranger.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        // A server that is still starting up does not count as OK here, so a true result means
        // that it accepts connections.
        if (PQping(conninfo.c_str()) == PQPING_OK)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child is still running, so it is ended before the throw; that leaves pid_ at -1, and a
    // further Stop by the constructor's handler does nothing.
    Stop();
    throw std::runtime_error("postgres test server did not answer within a minute:\n" + ReadFile(dir_ + "/postgres.log"));
}

void PostgresProcess::Stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGINT); // fast shutdown: ends the sessions, stops cleanly
    int status = 0;
    // Waits until the server is gone, so that a following Start finds the port and the data
    // directory released.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

void PostgresProcess::Start()
{
    if (pid_ > 0)
        return;
    // port_ stays as it was, so URLs handed out before the stop remain valid. For the same reason
    // no other port is tried here.
    if (!Launch())
        throw std::runtime_error("postgres test server did not start again:\n" + ReadFile(dir_ + "/postgres.log"));
}

std::string PostgresProcess::Url(const std::string& database) const
{
    return std::string("postgresql://") + SUPERUSER + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

void PostgresProcess::Admin(const std::string& sql)
{
    PGconn* admin = PQconnectdb(Url("postgres").c_str());
    // A connection that failed must be released too, and this does so on every way out, throws
    // included.
    std::unique_ptr<PGconn, decltype(&PQfinish)> closer(admin, &PQfinish);
    if (PQstatus(admin) != CONNECTION_OK)
        throw std::runtime_error(std::string("postgres test server: ") + PQerrorMessage(admin));
    PGresult* result = PQexec(admin, sql.c_str());
    // Only statements that return no rows pass: a SELECT would give PGRES_TUPLES_OK and be
    // reported as an error.
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message belongs to the result, so it is copied before PQclear frees it.
    std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (!ok)
        throw std::runtime_error("postgres test server: " + sql + ": " + error);
}

std::string PostgresProcess::CreateDatabase()
{
    // The name is our own counter, never outside input.
    const std::string name = "tk_" + std::to_string(++createdDatabases_);
    // template0 is PostgreSQL's pristine template, so nothing added to template1 shows up in the
    // new database.
    Admin("CREATE DATABASE " + name + " TEMPLATE template0");
    return Url(name);
}

void PostgresProcess::DropDatabase(const std::string& url)
{
    const std::string prefix = Url("tk_");
    // The name goes into the SQL unquoted, so the URL must match ours: one ending in /tk_12
    // passes, /postgres fails on the prefix and /tk_1x on the digits.
    if (url.rfind(prefix, 0) != 0 || url.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
        throw std::runtime_error("postgres test server: " + url + " is no database of ours");
    // IF EXISTS lets a second drop of the same URL pass without an error.
    Admin("DROP DATABASE IF EXISTS " + url.substr(url.rfind('/') + 1) + " WITH (FORCE)");
}

void PostgresProcess::Checkpoint()
{
    Admin("CHECKPOINT");
}

} // namespace tk::server::test
