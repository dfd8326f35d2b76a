#pragma once
// The database layout and the migrations that bring an older database up to
// it. Both engines have the same versions: migration N takes a database from
// version N to N + 1, written once for each engine where their SQL differs.
// Each engine's pool runs the migrations in one transaction with the
// version bump, so a database is always at one version.

#include <string>
#include <string_view>

#include "storage/Database.h"

namespace tk::server {

class Schema {
public:
    // The version this build writes.
    static int CurrentVersion();
    // Runs migration `from` (from -> from + 1) in the open transaction of
    // `db`, in its engine's SQL.
    static void Migrate(Database& db, int from);
    // What the players' table keeps of a sign-in id (CustomId).
    static std::string SignInIdHash(std::string_view customId);
    // Throws DatabaseError for a database made by a newer build.
    static void CheckVersion(int version);
};

} // namespace tk::server
