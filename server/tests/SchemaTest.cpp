// Both engines keep the schema version: a database a newer build has
// migrated is refused, not used as if this build understood it.

#include "ServerFixture.h"
#include "storage/DatabasePool.h"
#include "storage/Schema.h"

namespace tk::server::test {

using Schema = ServerFixture;

TEST_P(Schema, ADatabaseOfANewerBuildIsRefused)
{
    StopServer(); // the database is made and at this build's version
    {
        auto pool = DatabasePool::Open(dbPath);
        const std::string newer = std::to_string(tk::server::Schema::CurrentVersion() + 1);
        pool->Run([&](Database& db) {
            db.Execute((GetParam() == Engine::Sqlite ? "PRAGMA user_version = " + newer
                                                     : "UPDATE schema_version SET version = " + newer)
                    .c_str());
        });
    }
    try {
        DatabasePool::Open(dbPath);
        ADD_FAILURE() << "a newer database was opened";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("newer than this server's"), std::string::npos) << e.what();
    }
}

TK_ON_EACH_ENGINE(Schema);

} // namespace tk::server::test
