/*
 * Looks players up in the players table, exactly by id or by a text matched against ids and folded
 * name keys. Both queries run on the Database the caller passes in.
 */
#include "PlayerDirectory.h"

#include "DisplayNames.h"

namespace tk::server {

Caller PlayerDirectory::Find(Database& db, const std::string& playFabId)
{
    auto query = db.Prepare("SELECT id, playfab_id FROM players WHERE playfab_id = ?");
    query->Bind(1, playFabId);
    if (!query->Step())
        throw CallFailure(wire::ErrorCode::AccountNotFound, "User not found");
    return { query->Int(0), query->Text(1) };
}

std::vector<PlayerDirectory::Found> PlayerDirectory::Search(Database& db, const std::string& text, size_t limit)
{
    std::vector<Found> found;
    if (text.empty() || limit == 0)
        return found;
    // The text is a value of the pattern, its wildcards escaped.
    std::string pattern = "%";
    // A key of a_b gives the pattern %a\_b%, so the underscore matches only itself.
    for (char c : DisplayNames::Key(text)) {
        if (c == '%' || c == '_' || c == '\\')
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    pattern.push_back('%');
    // The comparison in ORDER BY is true only for an exact id, which DESC puts first even when the
    // limit cuts the rest. A player without a name key can match by id alone.
    auto query = db.Prepare("SELECT playfab_id, display_name, created_ms FROM players"
                            " WHERE playfab_id = ? OR display_name_key LIKE ? ESCAPE '\\'"
                            " ORDER BY (playfab_id = ?) DESC, display_name_key LIMIT ?");
    query->Bind(1, text).Bind(2, pattern).Bind(3, text).Bind(4, static_cast<int64_t>(limit));
    while (query->Step())
        found.push_back({ query->Text(0), query->IsNull(1) ? std::nullopt : std::optional(query->Text(1)),
            query->Int(2) });
    return found;
}

} // namespace tk::server
