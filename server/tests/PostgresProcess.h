#pragma once
// A throwaway PostgreSQL server for tests: `initdb` into a fresh temporary
// directory, listening on a unix socket in that directory and on 127.0.0.1
// at a free port, with trust authentication for the superuser "postgres".
// When the tests run as root the server runs as the `postgres` system user
// (PostgreSQL refuses to run as root) and the directory is handed to it.
// Nothing outside the directory is touched; the directory goes with the
// object. The server dies with the test process if that is killed.
//
// Shared() is the one server of a test program: started on first use and
// stopped by a gtest global environment when the program ends.

#include <string>
#include <vector>

namespace tk::server::test {

class PostgresProcess {
public:
    static constexpr const char* BIN_DIR = "/usr/lib/postgresql/15/bin";
    static constexpr const char* SUPERUSER = "postgres";

    // Makes the cluster and starts it; throws std::runtime_error with the
    // server's log when it does not come up. Tests run it without flushing
    // to disk; `durable` keeps PostgreSQL's own settings (fsync on every
    // commit), for measurements.
    explicit PostgresProcess(bool durable = false);
    ~PostgresProcess();
    PostgresProcess(const PostgresProcess&) = delete;
    PostgresProcess& operator=(const PostgresProcess&) = delete;

    static PostgresProcess& Shared();

    int port() const { return port_; }
    // The directory holding the data and the unix socket.
    const std::string& dir() const { return dir_; }
    // "postgresql://postgres@127.0.0.1:PORT/DATABASE"
    std::string Url(const std::string& database) const;
    // A new empty database with a name of its own; its URL.
    std::string CreateDatabase();
    // Removes a database CreateDatabase made (by its URL), closing its
    // connections.
    void DropDatabase(const std::string& url);
    // Writes every change out to the data files (CHECKPOINT).
    void Checkpoint();

    // Stops the server (fast shutdown) and starts it again on the same
    // port and data, for tests of a database that goes away and comes back.
    void Stop();
    void Start();
    bool running() const { return pid_ > 0; }

private:
    void InitCluster();
    bool Launch(); // false when the server exited before it answered
    void Admin(const std::string& sql);
    void Run(const std::string& binary, const std::vector<std::string>& args, const std::string& log);

    std::string dir_;
    int port_ = 0;
    int pid_ = -1;
    int createdDatabases_ = 0;
    bool durable_ = false;
};

} // namespace tk::server::test
