/*
 * Keeps one statement for each SQL text, made on first use and reused by later calls.
 */
#include "storage/Database.h"

namespace tk::server {

Database::Query Database::Prepare(std::string_view sql)
{
    auto it = statements_.find(std::string(sql));
    if (it == statements_.end())
        it = statements_.emplace(std::string(sql), NewStatement(sql)).first;
    return Query(*it->second);
}

} // namespace tk::server
