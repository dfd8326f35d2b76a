#pragma once
// One prepared SQLite statement. Values only ever reach SQL through Bind.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tk::server {

// An SQLite failure; `busy` when another writer held the database too long.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool busy)
        : std::runtime_error(what)
        , busy(busy)
    {
    }
    bool busy;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQLite.
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view value);
    Statement& BindBlob(int index, const void* data, size_t size);
    Statement& BindNull(int index);

    // Advances to the next row; false when there is none.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Ready for new bindings and a new run.
    void Reset();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    void Check(int rc, const char* what) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace tk::server
