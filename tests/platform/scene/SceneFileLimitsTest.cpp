// Values a component cannot work with are refused at load, each with its
// file and JSON pointer; content that runs away at run time is stopped with
// an error naming the template.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "support/EngineFixture.h"

namespace tk::test {

using ::testing::HasSubstr;

// Clones its template while being created: a template naming itself here
// would recurse without end.
class CloneOnCreate : public Component {
public:
    // Stays null unless the scene sets it, and then the component does nothing.
    const Template* item = nullptr;
    // Runs inside the Instantiate call that makes this object, so the nested clone starts before
    // the outer call has returned and each level adds to the call stack.
    void OnCreate() override
    {
        if (item)
            Instantiate(*item);
    }
};

// Makes the class available to scene files under its own name and ties the JSON key "item" to the
// member.
TK_COMPONENT(CloneOnCreate) { type.Field("item", &CloneOnCreate::item); }

// Clones its template once each frame.
class CloneEachFrame : public Component {
public:
    const Template* item = nullptr;
    // Unlike the class above, this one clones after creation is over, so the growth is in the
    // number of objects and not in call depth.
    void OnFrame() override
    {
        if (item)
            Instantiate(*item);
    }
};

TK_COMPONENT(CloneEachFrame) { type.Field("item", &CloneEachFrame::item); }

// A field type whose decoding throws, as a library call might.
struct Explosive { };

} // namespace tk::test

// The specialization has to be declared before HoldsExplosive is registered below, since
// registering the field is what uses the codec. It belongs to another namespace, hence the break
// in tk::test.
template<>
struct tk::scene::FieldCodec<tk::test::Explosive> {
    using Stored = int;
    // Takes any JSON value and throws, so the loader has to turn the exception into an ordinary
    // error at the field's pointer.
    static bool Decode(const Json&, Stored&, DecodeContext&) { throw std::runtime_error("boom"); }
    // Has nothing to do, as decoding never produces a stored value.
    static void Apply(tk::test::Explosive&, const Stored&, const ApplyContext&) { }
};

namespace tk::test {

class HoldsExplosive : public Component {
public:
    Explosive value;
};

TK_COMPONENT(HoldsExplosive) { type.Field("value", &HoldsExplosive::value); }

namespace {

// The JSON is a std::string here because many cases build theirs with the helpers below.
struct LimitCase {
    const char* name;
    std::string json;
    // Fragments that must follow "<scene file>: "; those starting with
    // "templates/" name another file and are matched anywhere.
    std::vector<std::string> expected;
};

// Wraps the inner text in depth copies of open and close: Nested(2, "[", "1", "]") gives "[[1]]".
// With inner and close empty it just repeats a piece, so Nested(3, "/0", "", "") gives "/0/0/0",
// which is how the expected pointers into deep files are written.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Puts the component first in the only object, so its errors have pointers that begin with
// /objects/0/components/0.
std::string OneComponent(const std::string& component) { return R"({"objects": [{"components": [)" + component + "]}]}"; }

} // namespace

class SceneFileLimits : public EngineFixture {
protected:
    // Writes the text under the test's temporary folder, replacing a file left by an earlier run,
    // and returns the path for the loader and for the expected messages.
    std::string WriteScene(const std::string& name, const std::string& json)
    {
        std::string dir = ::testing::TempDir() + "/scene_limits";
        std::filesystem::create_directories(dir);
        std::string path = dir + "/" + name + ".json";
        // Binary mode keeps the bytes exactly as given, which the invalid UTF-8 case depends on.
        // The stream closes at the end of the statement, before anyone reads the file.
        std::ofstream(path, std::ios::binary) << json;
        return path;
    }
};

TEST_F(SceneFileLimits, ValuesBeyondWhatAComponentTakesAreRefusedWithTheirPointer)
{
    // In deep_json five containers surround the value: the root, the objects array, the object,
    // its components array and the component. The array reached by 95 steps of "/0" is therefore
    // the 101st level, the first one past 100. In deep_objects, /objects/0 is level 1, so 32 steps
    // of "/children/0" reach level 33, the first one past 32. Both files go on deeper, yet the
    // error has to name the level where the limit was crossed.
    const std::vector<LimitCase> cases = {
        { "number_overflow", OneComponent(R"({"type": "DemoSpinner", "degreesPerSecond": 1e400})"),
            { "/objects/0/components/0/degreesPerSecond: not valid JSON: [json.exception.out_of_range.406] number overflow" } },
        { "integer_beyond_32_bits", OneComponent(R"({"type": "Character", "price": 2147483648})"),
            { "/objects/0/components/0/price: expected an integer from -2147483648 to 2147483647" } },
        { "real_beyond_float", OneComponent(R"({"type": "DemoSpinner", "degreesPerSecond": -1e39})"),
            { "/objects/0/components/0/degreesPerSecond: expected a number within single-precision range" } },
        { "deep_json", OneComponent(R"({"type": "DemoSpinner", "degreesPerSecond": )" + Nested(20000, "[", "1", "]") + "}"),
            { "/objects/0/components/0/degreesPerSecond" + Nested(95, "/0", "", "") + ": nested deeper than 100 levels" } },
        { "deep_objects", R"({"objects": [)" + Nested(40, R"({"children": [)", "{}", "]}") + "]}",
            { "/objects/0" + Nested(32, "/children/0", "", "") + ": objects nested deeper than 32 levels" } },
        { "mesh_out_of_range", R"({"objects": [{"components": [{"type": "MeshRenderer", "mesh": -1}]},
                                   {"components": [{"type": "MeshRenderer", "mesh": 40}]}]})",
            { "/objects/0/components/0/mesh: not a value of this enumeration: -1",
                "/objects/1/components/0/mesh: not a value of this enumeration: 40" } },
        { "flags_outside_the_listed_bits", OneComponent(R"({"type": "Rigidbody", "constraints": 1})"),
            { "/objects/0/components/0/constraints: not a value of this enumeration: 1" } },
        { "one_moving_wall", OneComponent(R"({"type": "GameManager", "numberOfMovingWall": 1})"),
            { "/objects/0/components/0/numberOfMovingWall: expected a value from 2 to 1000" } },
        { "sample_counts", R"({"objects": [{"components": [{"type": "SoundManager", "numberOfSample": 1}]},
                               {"components": [{"type": "SoundManager", "numberOfSample": 2147483647}]}]})",
            { "/objects/0/components/0/numberOfSample: expected a value from 2 to 64",
                "/objects/1/components/0/numberOfSample: expected a value from 2 to 64" } },
        { "extreme_index", OneComponent(R"({"type": "MovingWall", "indexY": 1e30})"),
            { "/objects/0/components/0/indexY: expected a value from 0 to 1000" } },
        { "no_holder_templates", OneComponent(R"({"type": "PlaneManager", "planeHolderTemplateList": []})"),
            { "/objects/0/components/0/planeHolderTemplateList: required: the component cannot work without it" } },
        { "tiny_reference_resolution", OneComponent(R"({"type": "Canvas", "referenceResolution": [1, 2]})"),
            { "/objects/0/components/0/referenceResolution: expected a value from 100 to 10000" } },
        { "huge_input_font", OneComponent(R"({"type": "TextInput", "fontSize": 1e9})"),
            { "/objects/0/components/0/fontSize: expected a value from 1 to 500" } },
        { "scroll_that_speeds_up", OneComponent(R"({"type": "ScrollView", "decelerationRate": 2})"),
            { "/objects/0/components/0/decelerationRate: expected a value from 0 to 1" } },
        { "null_lanes_and_missing_coin", OneComponent(R"({"type": "GameManager", "lCenter": null, "rCenter": null})"),
            { "/objects/0/components/0/lCenter: required", "/objects/0/components/0/rCenter: required",
                "/objects/0/components/0: missing \"coinTemplate\": GameManager cannot work without it" } },
        { "enemy_without_ends", OneComponent(R"({"type": "MovingEnemy", "pos1": null})"),
            { "/objects/0/components/0/pos1: required", "/objects/0/components/0: missing \"pos2\"" } },
        { "missing_managers", OneComponent(R"({"type": "PlaneScript"})"),
            { "/objects/0/components/0: PlaneScript needs a GameManager in the scene",
                "/objects/0/components/0: PlaneScript needs a PlaneManager in the scene" } },
        // ScoreManager names the GameManager, whose class sits above it.
        { "score_without_its_managers", OneComponent(R"({"type": "ScoreManager"})"),
            { "/objects/0/components/0: ScoreManager needs a GameManager in the scene",
                "/objects/0/components/0: ScoreManager needs a PlayfabManager in the scene" } },
        { "template_needs_a_manager",
            OneComponent(R"({"type": "DemoSpawner", "itemTemplate": {"template": "run_coin"}})"),
            { "templates/run_coin.json: /components/1: CoinController needs a CoinManager in the scene" } },
        { "throwing_decoder", OneComponent(R"({"type": "HoldsExplosive", "value": 1})"),
            { "/objects/0/components/0/value: cannot be read: boom" } },
        { "transform_beyond_the_world", R"({"objects": [{"transform": {"position": [0, 1.8e19, 0]}},
                                            {"transform": {"scale": [1, 1.2e29, 1]}},
                                            {"transform": {"rotation": [0, 0, 4e9]}}]})",
            { "/objects/0/transform/position/1: expected a value from -1e+06 to 1e+06",
                "/objects/1/transform/scale/1: expected a value from -10000 to 10000",
                "/objects/2/transform/rotation/2: expected a value from -3600 to 3600" } },
        { "colour_beyond_full", OneComponent(R"({"type": "Image", "color": [1.8e19, 0, 0, 1]})"),
            { "/objects/0/components/0/color/0: expected a value from 0 to 1" } },
        { "animation_values_out_of_sense",
            OneComponent(R"({"type": "Animator", "controller": {"states": [
                {"name": "A", "length": 1e12, "tweens": [{"property": "position", "to": [0, 1e20, 0]},
                                                         {"property": "alpha", "to": -3},
                                                         {"property": "scale", "to": [1, 1, 1], "end": 1e9}]}]}})"),
            { "/objects/0/components/0/controller/states/0/length: expected at most 3600 seconds",
                "/objects/0/components/0/controller/states/0/tweens/0/to/1: expected a value from -1e+06 to 1e+06",
                "/objects/0/components/0/controller/states/0/tweens/1/to: expected a value from 0 to 1",
                "/objects/0/components/0/controller/states/0/tweens/2/end: expected a value from 0 to 3600" } },
        { "invalid_utf8", "{\"objects\": [{\"name\": \"a\xff\xfe\"}]}", { "/objects/0/name: not valid JSON" } },
    };
    // Failed expectations do not stop the loop, so one run shows every case that went wrong, each
    // under its own name.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteScene(c.name, c.json);
        std::vector<std::string> errors;
        // One refused value is enough for the whole file to yield no scene.
        EXPECT_EQ(library->LoadSceneFile(path, errors), nullptr);
        std::string all;
        for (auto& e : errors)
            all += e + "\n";
        // With the path joined to the pointer, an error reported for the wrong file or the wrong
        // place does not match. A fragment may stop early: "/pos1: required" also matches a longer
        // message that starts that way.
        for (auto& fragment : c.expected)
            EXPECT_THAT(all, HasSubstr(fragment.starts_with("templates/") ? fragment : path + ": " + fragment));
    }
}

TEST_F(SceneFileLimits, ValuesAtTheEdgeOfTheirRangeLoad)
{
    // The counterpart of the refusals above, with limits that are themselves allowed: 64 samples,
    // a resolution of 100 by 10000, positions of -1e6 and 1e6, a rotation of 3600 and a tween that
    // ends at 3600 seconds. The constraints value 14 is 2 + 4 + 8, without the bit 1 that was
    // refused earlier.
    std::string path = WriteScene("edges", R"({"objects": [
        {"components": [{"type": "SoundManager", "numberOfSample": 64}, {"type": "Canvas", "referenceResolution": [100, 10000]}]},
        {"components": [{"type": "Rigidbody", "constraints": 14}, {"type": "MeshRenderer", "mesh": 6}]},
        {"components": [{"type": "Character", "price": 1000000000, "characterSequenceNumber": 0}]},
        {"transform": {"position": [-1e6, 0, 1e6], "rotation": [-3600, 0, 3600], "scale": [-10000, 1, 10000]},
         "components": [{"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Animator", "controller": {"states": [
            {"name": "A", "length": 3600, "tweens": [{"property": "alpha", "from": 0, "to": 1, "end": 3600}]}]}}]}]})");
    std::vector<std::string> errors;
    // The message is read only if there is one, since a null result with no errors would otherwise
    // index an empty list.
    EXPECT_NE(library->LoadSceneFile(path, errors), nullptr) << (errors.empty() ? "" : errors[0]);
}

TEST_F(SceneFileLimits, ATemplateThatKeepsCloningItselfIsStoppedByName)
{
    // The scene itself is valid; what runs away is the template it names. The expected text has to
    // name that template and the limit that stopped it.
    struct Runaway {
        const char* name;
        std::string scene;
        std::string expected;
    };
    const std::vector<Runaway> cases = {
        // Each clone spawns another every frame: the count doubles per frame.
        { "over_frames", OneComponent(R"({"type": "CloneEachFrame", "item": {"template": "runaway_each_frame"}})"),
            "templates/runaway_each_frame.json: template \"runaway_each_frame\": building it would pass 2000 live objects" },
        // Each clone clones again while being created, inside the clone call.
        { "inside_one_clone", OneComponent(R"({"type": "CloneOnCreate", "item": {"template": "runaway_on_create"}})"),
            "templates/runaway_on_create.json: template \"runaway_on_create\": cloned from the hooks of clones 16 levels deep" },
    };
    // Set on the shared settings before anything is built, and it must agree with the 2000 in the
    // first expected message and in the count check below.
    ProjectSettings::Get().maxLiveObjects = 2000;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        // Loading has to succeed, because the runaway shows only once objects are built and run.
        const scene::SceneDesc* desc = library->LoadSceneFile(WriteScene(c.name, c.scene), errors);
        // Stops the test here, as desc is dereferenced below.
        ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
        std::string stopped;
        // Covers building as well as running: CloneOnCreate hits its limit inside BuildScene,
        // CloneEachFrame only once frames are run.
        try {
            scene::TemplateLibrary::BuildScene(*desc);
            // Far more frames than needed: from a single object, 11 doublings give 2048, which is
            // past the limit. The bound only keeps the test from running on if nothing is thrown.
            for (int frame = 0; frame < 300; ++frame)
                engine->RunFixedFrame();
        } catch (const scene::BuildLimitError& e) {
            stopped = e.what();
        }
        // If nothing was thrown, stopped is still empty and this check fails.
        EXPECT_THAT(stopped, HasSubstr(c.expected));
        // The limit has to be tested before a clone is built, so the count may reach 2000 but not
        // pass it.
        EXPECT_LE(engine->liveObjectCount(), 2000u);
        // Survivors would go on cloning in the next case and count towards its limit. Entries can
        // be empty or already dead, for example after their parent was destroyed earlier in this
        // loop, so both are checked first.
        for (auto& object : engine->objects())
            if (object && object->isAlive())
                DestroyImmediate(*object);
    }
}

} // namespace tk::test
