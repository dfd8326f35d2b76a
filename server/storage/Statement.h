#pragma once
// One prepared statement of either engine. Values only ever reach SQL
// through Bind; the text of a statement is always a constant of ours, with
// `?` for each value (numbered from 1 in the order they appear).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tk::server {

// A database failure. `busy`: the database could not take the call now
// (locked, overloaded, unreachable) and the client may try again later.
// `retry`: the transaction lost a race with another one (a serialization
// failure, a deadlock) and may be run again from its start.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool busy, bool retry = false)
        : std::runtime_error(what)
        , busy(busy)
        , retry(retry)
    {
    }
    bool busy;
    bool retry;
};

class Statement {
public:
    virtual ~Statement() = default;

    virtual Statement& Bind(int index, int64_t value) = 0;
    virtual Statement& Bind(int index, std::string_view value) = 0;
    virtual Statement& BindNull(int index) = 0;

    // Advances to the next row; false when there is none.
    virtual bool Step() = 0;
    // Runs a statement that returns no rows.
    virtual void Run() = 0;
    // Ready for new bindings and a new run.
    virtual void Reset() = 0;

    virtual int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
};

} // namespace tk::server
