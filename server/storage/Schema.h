#pragma once
// The database layout and the migrations that bring an older database up to
// it. Both engines have the same versions: migration N takes a database from
// version N to N + 1, written once for each engine where their SQL differs.
// Each engine's pool runs the migrations in one transaction with the
// version bump, so a database is always at one version.

#include "storage/Database.h"

namespace tk::server {

class Schema {
public:
    // The version this build writes.
    static int CurrentVersion();
    // The SQL of migration `from` (from -> from + 1) for `engine`.
    static const char* Migration(Engine engine, int from);
    // Throws DatabaseError for a database made by a newer build.
    static void CheckVersion(int version);
};

} // namespace tk::server
