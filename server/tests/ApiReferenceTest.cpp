// docs/backend-api.md names exactly the calls the dispatcher serves.

#include <fstream>
#include <set>
#include <sstream>

#include "ServerFixture.h"
#include "server/ApiDispatcher.h"
#include "server/storage/DatabasePool.h"

namespace tk::server::test {

// Collects one set of names from the document's headings and one from the dispatcher's own list,
// then compares them in both directions, so a failure says which side lacks the call.
TEST(ApiReference, NamesEveryCallServedAndNoOther)
{
    std::ifstream file(std::string(TK_SOURCE_ASSETS_DIR) + "/../docs/backend-api.md");
    ASSERT_TRUE(file) << "docs/backend-api.md is missing";
    std::set<std::string> documented;
    // A call's heading: "### Api/Name".
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("### ", 0) != 0)
            continue;
        const std::string call = line.substr(4);
        // With no slash, npos makes api the whole heading and the check below reports the line.
        // The checks in this loop do not stop the test, so one run shows all the bad headings.
        const size_t slash = call.find('/');
        const std::string api = call.substr(0, slash);
        EXPECT_TRUE(slash != std::string::npos && (api == "Client" || api == "Server" || api == "Admin")
            && call.find_first_of(" `") == std::string::npos)
            << "not a call's heading: " << line;
        EXPECT_TRUE(documented.insert(call).second) << call << " is described twice";
    }

    TempDir dir;
    auto pool = DatabasePool::Open((dir.path / "reference.db").string());
    TitleConfig title = ShippedTitle();
    ApiDispatcher dispatcher(*pool, title, Clocks::System());
    std::set<std::string> served;
    for (const auto& call : dispatcher.Calls())
        served.insert(call);
    for (const auto& call : served)
        EXPECT_TRUE(documented.count(call)) << call << " is served but not described";
    for (const auto& call : documented)
        EXPECT_TRUE(served.count(call)) << call << " is described but not served";
    // An empty list from the dispatcher would agree with an empty document, so it has to fail on
    // its own.
    EXPECT_GT(served.size(), 0u);
}

} // namespace tk::server::test
