// Broken scene files report every error at once, with file and JSON pointer.

#include <gmock/gmock.h>

#include <fstream>

#include "platform/scene/Template.h"
#include "support/EngineFixture.h"

namespace tk::test {

using ::testing::HasSubstr;

namespace {

// One broken file and the errors it must cause. The name becomes both the file name and the label
// on a failure.
struct BrokenCase {
    const char* name;
    const char* json;
    // Fragments that must follow "<scene file>: "; those starting with
    // "templates/" name another file and are matched anywhere.
    std::vector<std::string> expected;
};

} // namespace

// Adds nothing to EngineFixture, which supplies the template library and the engine; it only gives
// these tests their suite name.
class SceneFileErrors : public EngineFixture { };

TEST_F(SceneFileErrors, EachBrokenFileNamesAllItsErrors)
{
    // Pointers count array entries from 0. In several_at_once the second "a" belongs to a child,
    // so ids must be unique across the whole tree and the later one is blamed. That case also
    // expects both component errors, which holds only if loading carries on after the first.
    const std::vector<BrokenCase> cases = {
        { "unknown_type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
            { "/objects/0/components/0/type: unknown component type \"Nope\"" } },
        { "unknown_field", R"({"objects": [{"components": [{"type": "LifecycleProbe", "colour": 1}]}]})",
            { "/objects/0/components/0/colour: unknown field of LifecycleProbe" } },
        { "wrong_type", R"({"objects": [{"components": [{"type": "LifecycleProbe", "label": 5}]}]})",
            { "/objects/0/components/0/label: expected a string" } },
        { "dangling", R"({"objects": [{"components": [{"type": "LifecycleProbe", "target": {"ref": "ghost"}}]}]})",
            { "/objects/0/components/0/target: dangling reference: no object with id \"ghost\"" } },
        { "duplicate_id", R"({"objects": [{"id": "x"}, {"id": "x"}]})", { "/objects/1/id: duplicate id \"x\"" } },
        { "bad_transform", R"({"objects": [{"transform": {"position": [1, "2", 3]}}]})",
            { "/objects/0/transform/position/1: expected a number" } },
        { "unknown_layer_and_tag", R"({"objects": [{"layer": "Lava", "tag": "Boss"}]})",
            { "/objects/0/tag: unknown tag \"Boss\"", "/objects/0/layer: unknown layer" } },
        { "unknown_key", R"({"objects": [{"nmae": "typo"}]})", { "/objects/0/nmae: unknown key" } },
        { "missing_template",
            R"({"objects": [{"components": [{"type": "DemoSpawner", "itemTemplate": {"template": "ghost"}}]}]})",
            { "templates/ghost.json: cannot open the file",
                "/objects/0/components/0/itemTemplate: template \"ghost\" does not load" } },
        { "several_at_once",
            R"({"objects": [{"id": "a", "children": [{"id": "a"}], "components": [{"type": "Nope"}, {"type": "LifecycleProbe", "label": true}]}]})",
            { "/objects/0/children/0/id: duplicate id \"a\"", "/objects/0/components/0/type: unknown component type",
                "/objects/0/components/1/label: expected a string" } },
        { "not_json", R"({"objects": [)", { "/objects/0: not valid JSON" } },
        { "not_a_scene", R"([1, 2])", { "/: a scene file is {\"objects\": [...]}" } },
    };
    std::string dir = ::testing::TempDir() + "/broken_scenes";
    std::filesystem::create_directories(dir);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name + ".json";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(path) << c.json;
        std::vector<std::string> errors;
        EXPECT_EQ(library->LoadSceneFile(path, errors), nullptr);
        // Joined into one text so that the order of the errors does not matter. Errors beyond the
        // expected ones do not fail the case.
        std::string all;
        for (auto& e : errors)
            all += e + "\n";
        // The missing_template case uses both forms: its first fragment already names the
        // template's file and is searched for as it stands, the second gets the scene's path in
        // front.
        for (auto& fragment : c.expected)
            EXPECT_THAT(all, HasSubstr(fragment.starts_with("templates/") ? fragment : path + ": " + fragment));
    }
}

TEST_F(SceneFileErrors, TemplatesAreParsedOnceAndClonesShareNothingMutable)
{
    const Template& first = LoadTemplate("probe_pair");
    const Template& again = LoadTemplate("probe_pair");
    // Equal addresses show that the second request returned the template already parsed.
    EXPECT_EQ(&first, &again);
    SceneObject& a = Instantiate(first);
    SceneObject& b = Instantiate(first);
    // Changed after b was cloned and before the last clone below is made, so a label shared
    // between clones would show in b, and one written through to the template would show in the
    // new clone.
    a.GetComponent<LifecycleProbe>()->label = "changed";
    EXPECT_EQ(b.GetComponent<LifecycleProbe>()->label, "clone");
    EXPECT_EQ(Instantiate(first).GetComponent<LifecycleProbe>()->label, "clone");
}

} // namespace tk::test
