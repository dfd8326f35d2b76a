#pragma once
// The database layout and the migrations that bring an older file up to it.
// The version lives in SQLite's user_version; each migration runs in the same
// write transaction as the version bump, so a file is always at one version.

#include "storage/Database.h"

namespace tk::server {

class Schema {
public:
    // The version this build writes.
    static int CurrentVersion();
    // Brings `db` up to CurrentVersion(). Throws DatabaseError for a file
    // made by a newer build, or one that is not a database of ours.
    static void Migrate(Database& db);
    static int VersionOf(Database& db);
};

} // namespace tk::server
