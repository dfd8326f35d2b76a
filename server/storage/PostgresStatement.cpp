/*
 * Runs one named libpq statement with text parameters and a result held in memory. The constructor
 * numbers the placeholders and prepares the SQL, and the Bind methods fill values_. The first Step
 * sends them and later ones only move row_ through the result. Bind before that first Step; Reset
 * drops both result and values for the next use.
 */
#include "storage/PostgresStatement.h"

#include <cstdlib>

#include <libpq-fe.h>

#include "storage/PostgresDatabase.h"

namespace tk::server {

// "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with count 1. A doubled quote closes and
// reopens the quoted text, so it needs no case of its own.
std::string PostgresStatement::Numbered(std::string_view sql, int& count)
{
    std::string out;
    count = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += "$" + std::to_string(++count);
            continue;
        }
        out.push_back(c);
    }
    return out;
}

PostgresStatement::PostgresStatement(pg_conn* conn, std::string_view sql, const std::string& name)
    : conn_(conn)
    , name_(name)
{
    int count = 0;
    const std::string text = Numbered(sql, count);
    values_.resize(static_cast<size_t>(count));
    // No parameter types are given, so the server infers them from the SQL.
    PostgresDatabase::Check(conn_, PQprepare(conn_, name_.c_str(), text.c_str(), 0, nullptr), "prepare");
}

PostgresStatement::~PostgresStatement()
{
    PQclear(result_);
}

// Indexes start at 1: `$1` is values_[0].
void PostgresStatement::Set(int index, std::optional<std::string> value)
{
    if (index < 1 || static_cast<size_t>(index) > values_.size())
        throw DatabaseError("database bind: no parameter " + std::to_string(index), false);
    values_[static_cast<size_t>(index - 1)] = std::move(value);
}

Statement& PostgresStatement::Bind(int index, int64_t value)
{
    Set(index, std::to_string(value));
    return *this;
}

Statement& PostgresStatement::Bind(int index, std::string_view value)
{
    Set(index, std::string(value));
    return *this;
}

Statement& PostgresStatement::BindNull(int index)
{
    Set(index, std::nullopt);
    return *this;
}

void PostgresStatement::Execute()
{
    std::vector<const char*> values;
    // These pointers reach into values_, which must stay unchanged until the call returns.
    for (const auto& value : values_)
        values.push_back(value ? value->c_str() : nullptr);
    PQclear(result_);
    // Cleared first, so a throwing Check leaves no freed result for the destructor to clear again.
    result_ = nullptr;
    PGresult* result = PQexecPrepared(conn_, name_.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
        nullptr, 0);
    PostgresDatabase::Check(conn_, result, "step", false);
    result_ = result;
    row_ = -1;
}

bool PostgresStatement::Step()
{
    if (!result_)
        Execute();
    // With two rows row_ goes from -1 to 0 to 1; then 2 >= 2 ends it, without running the query
    // again.
    if (row_ + 1 >= PQntuples(result_))
        return false;
    ++row_;
    return true;
}

void PostgresStatement::Run()
{
    Execute();
    Reset();
}

void PostgresStatement::Reset()
{
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    for (auto& value : values_)
        value.reset();
}

int64_t PostgresStatement::Int(int column) const
{
    if (IsNull(column))
        return 0;
    return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
}

std::string PostgresStatement::Text(int column) const
{
    if (IsNull(column))
        return {};
    return std::string(PQgetvalue(result_, row_, column), static_cast<size_t>(PQgetlength(result_, row_, column)));
}

bool PostgresStatement::IsNull(int column) const
{
    // The order matters: libpq is asked about a field only once there is a result and a current
    // row.
    return !result_ || row_ < 0 || column >= PQnfields(result_) || PQgetisnull(result_, row_, column);
}

} // namespace tk::server
