#pragma once
// Moving a title between engines: every table of one database copied into
// another that holds no rows yet (SQLite to PostgreSQL and back), in one
// transaction, then checked: the same number of rows in every table and the
// same amount in every balance. Ids, change numbers and hashes are copied as
// they are, so tickets, keys and leaderboard order carry over; the target's
// own numbering continues past them.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "storage/DatabasePool.h"

namespace tk::server {

// The copy was refused or did not check out; nothing of it is kept when the
// copy itself was refused.
class CopyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DatabaseCopy {
public:
    struct Report {
        std::vector<std::pair<std::string, int64_t>> rows; // table -> rows copied
        int64_t balancesChecked = 0;
    };

    // Throws CopyError (a target with rows, a check that failed) or
    // DatabaseError.
    static Report Run(DatabasePool& from, DatabasePool& to);

    // Rows of every copied table in `db`.
    static std::vector<std::pair<std::string, int64_t>> RowCounts(Database& db);
};

} // namespace tk::server
