// A broken project file names each fault with the file and JSON pointer.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/core/ProjectSettings.h"

namespace tk::test {

using ::testing::HasSubstr;

namespace {
// Builds long pointers for the deep case: "/0" three times gives "/0/0/0".
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
} // namespace

TEST(ProjectSettings, EachBrokenProjectFileNamesItsFaultsWithAPointer)
{
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> expected; // fragments after "<file>: "
    };
    // The fragments show the pointer rules: array elements go by index, a slash inside a key is
    // written ~1 (x/y becomes x~1y), and the document itself is "/". A case with several fragments
    // needs one load to report all of them, as bad_layers does with three. The deep case nests 200
    // arrays, yet its pointer stops at 100 levels. 5e4 equals 50000, which is in range, but is
    // refused for not being written as an integer.
    const std::vector<Case> cases = {
        { "not_json", R"({"layers": {"8": "Ground",)", { "/layers/8: not valid JSON" } },
        { "number_overflow", R"({"maxLiveObjects": 1e400})", { "/maxLiveObjects: not valid JSON" } },
        { "not_an_object", R"([1])", { "/: expected an object" } },
        { "deep", std::string(200, '[') + std::string(200, ']'), { Repeat("/0", 100) + ": nested deeper than 100 levels" } },
        { "unknown_key", R"({"layer": {}})", { "/layer: unknown key" } },
        { "bad_layers", R"({"layers": {"40": "Far", "x/y": "Odd", "3": 7}})",
            { "/layers/40: layer index must be 0 to 31", "/layers/x~1y: layer index must be 0 to 31",
                "/layers/3: expected a layer name" } },
        { "bad_tags", R"({"tags": ["Player", 3]})", { "/tags/1: expected a tag name" } },
        { "bad_pairs", R"({"ignoreCollisions": [["Default"], ["Default", "Lava"]]})",
            { "/ignoreCollisions/0: expected two layer names", "/ignoreCollisions/1: unknown layer" } },
        { "budget_out_of_range", R"({"maxLiveObjects": 0})", { "/maxLiveObjects: expected an integer from 100 to 10000000" } },
        { "budget_not_an_integer", R"({"maxLiveObjects": 5e4})", { "/maxLiveObjects: expected an integer" } },
    };
    std::string dir = ::testing::TempDir() + "/project_settings";
    std::filesystem::create_directories(dir);
    ProjectSettings settings;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name + ".json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(path) << c.json;
        // Joining the messages lets the fragments match in any order.
        std::string all;
        for (auto& e : settings.Load(path))
            all += e + "\n";
        for (auto& fragment : c.expected)
            EXPECT_THAT(all, HasSubstr(path + ": " + fragment));
    }
}

TEST(ProjectSettings, TheLiveObjectBudgetIsReadAndResetWithTheFile)
{
    std::string path = ::testing::TempDir() + "/project_budget.json";
    ProjectSettings settings;
    std::ofstream(path) << R"({"maxLiveObjects": 5000})";
    EXPECT_TRUE(settings.Load(path).empty());
    EXPECT_EQ(settings.maxLiveObjects, 5000);
    // Same path and same settings object: a missing key must bring the default back, not leave the
    // 5000 from the load before.
    std::ofstream(path) << R"({})";
    EXPECT_TRUE(settings.Load(path).empty());
    EXPECT_EQ(settings.maxLiveObjects, ProjectSettings::DEFAULT_MAX_LIVE_OBJECTS);
}

} // namespace tk::test
