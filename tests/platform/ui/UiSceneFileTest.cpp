// Widgets as scene files write them: click lists that call registered
// operations (with arguments, or with what the notification carries), and
// animator controllers, with every fault reported with file and pointer.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalBackdrop.h"
#include "platform/ui/ScrollView.h"
#include "support/EngineFixture.h"

namespace tk::test {

// Receives a scroll view's position the way a leaderboard panel does.
class ScrollListener : public Component {
public:
    // Both operations append here, so the length of the list tells how many calls arrived and each
    // entry tells what they carried.
    std::vector<Vec2> received;
    void OnScrollChanged(Vec2 position) { received.push_back(position); }
    // Packs both arguments into one Vec2, the string by its length, so Note("four", 3) records (4,
    // 3).
    void Note(std::string what, int times) { received.push_back({ static_cast<float>(what.size()), static_cast<float>(times) }); }
};

TK_COMPONENT(ScrollListener)
{
    // The string is the name a scene file gives in "call". The Vec2 parameter can be filled by a
    // scroll notification, while a click has nothing to fill it with.
    type.Operation("OnScrollChanged", &ScrollListener::OnScrollChanged);
    type.Operation("Note", &ScrollListener::Note);
}

namespace {

using ::testing::HasSubstr;

class UiSceneFile : public EngineFixture {
protected:
    // Writes `json` as a scene and loads it; errors in `errors`.
    const scene::SceneDesc* Load(const std::string& name, const std::string& json, std::vector<std::string>& errors)
    {
        std::string dir = ::testing::TempDir() + "/ui_scenes";
        std::filesystem::create_directories(dir);
        // Kept in the member because the expected messages start with this path;
        // BrokenWidgetsNameEveryFault reads it after Load returns.
        path = dir + "/" + name + ".json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the library reads it.
        std::ofstream(path) << json;
        return library->LoadSceneFile(path, errors);
    }
    std::string path;
};

TEST_F(UiSceneFile, ClickListsCallOperationsWithTheirArgumentsOrWhatTheEventCarries)
{
    std::vector<std::string> errors;
    // The button covers calls with one argument, with two of different types, and with none. The
    // scroll view's entry leaves out "args" although OnScrollChanged takes a parameter, so the
    // notification's own value has to fill it.
    const auto* desc = Load("clicks", R"({"objects": [
        {"id": "listener", "components": [{"type": "ScrollListener"}]},
        {"id": "anim", "components": [{"type": "Animator", "controller": {"states": [{"name": "Idle"}, {"name": "Pop"}]}}]},
        {"id": "modal", "components": [{"type": "ModalBackdrop"}]},
        {"id": "button", "components": [{"type": "Button", "onClick": [
            {"target": {"ref": "anim"}, "call": "Play", "args": ["Pop"]},
            {"target": {"ref": "listener"}, "call": "Note", "args": ["four", 3]},
            {"target": {"ref": "modal"}, "call": "Close"}]}]},
        {"id": "list", "components": [{"type": "ScrollView", "onValueChanged": [
            {"target": {"ref": "listener"}, "call": "OnScrollChanged"}]}]}
    ]})", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
    scene::TemplateLibrary::BuildScene(*desc);
    auto* listener = engine->FindFirstObjectOfType<ScrollListener>();
    auto* animator = engine->FindFirstObjectOfType<Animator>();
    auto* modal = engine->FindFirstObjectOfType<ModalBackdrop>();
    // Stops the test here if a component was not built, since the pointers are dereferenced below.
    ASSERT_TRUE(listener && animator && modal);
    // The controller names no "default", so the animator starts in the first state listed.
    EXPECT_EQ(animator->currentState(), "Idle");

    // No frame is stepped between the click and the checks, so all three calls must take effect
    // inside Click().
    engine->FindFirstObjectOfType<Button>()->Click();
    EXPECT_EQ(animator->currentState(), "Pop");
    // Exactly one entry: of the three calls only Note reaches the listener. The assertion also
    // guards the index on the next line.
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received[0], Vec2(4, 3));
    EXPECT_FALSE(modal->sceneObject().activeSelf());

    // Raises the event directly instead of scrolling, so the value is known exactly and must
    // arrive unchanged as the second entry.
    engine->FindFirstObjectOfType<ScrollView>()->onValueChanged.Invoke({ 0, 0.25f });
    ASSERT_EQ(listener->received.size(), 2u);
    EXPECT_EQ(listener->received[1], Vec2(0, 0.25f));
}

TEST_F(UiSceneFile, BrokenWidgetsNameEveryFault)
{
    // Wraps the components under test in the second object, which is why the expected pointers
    // start with /objects/1. The first object, "t", is a valid target with a ScrollListener and an
    // Animator, so a fault comes from the tested widget alone.
    auto scene = [](const std::string& components) {
        return R"({"objects": [{"id": "t", "components": [{"type": "ScrollListener"}, {"type": "Animator",
            "controller": {"states": [{"name": "Idle"}]}}]}, {"components": [)" + components + "]}]}";
    };
    struct Case {
        // Serves as the scene's file name as well as the trace label, so it must be unique and fit
        // for a file name.
        const char* name;
        std::string json;
        // Message beginnings or whole messages, without the file path. Several entries mean that
        // loading must go on after the first fault: "bad_tween" has four tweens with one fault
        // each, such as start 2 after end 1, and all four must be reported.
        std::vector<std::string> expected;
    } cases[] = {
        { "unknown_call", scene(R"({"type": "Button", "onClick": [{"target": {"ref": "t"}, "call": "Explode"}]})"),
            { "/objects/1/components/0/onClick/0/call: no component of the target has an operation \"Explode\"" } },
        { "wrong_arguments", scene(R"({"type": "Button", "onClick": [{"target": {"ref": "t"}, "call": "Note", "args": [1]}]})"),
            { "/objects/1/components/0/onClick/0/args: expected 2 argument(s)" } },
        { "argument_type", scene(R"({"type": "Button", "onClick": [{"target": {"ref": "t"}, "call": "Note", "args": [1, 2]}]})"),
            { "/objects/1/components/0/onClick/0/args/0: expected a string" } },
        { "nothing_to_pass", scene(R"({"type": "Button", "onClick": [{"target": {"ref": "t"}, "call": "OnScrollChanged"}]})"),
            { "/objects/1/components/0/onClick/0/call: ScrollListener.OnScrollChanged takes 1 argument(s)" } },
        { "not_a_call", scene(R"({"type": "Button", "onClick": [{"target": {"ref": "t"}}]})"),
            { "/objects/1/components/0/onClick/0: expected {\"target\"" } },
        { "dangling_target", scene(R"({"type": "Button", "onClick": [{"target": {"ref": "ghost"}, "call": "Close"}]})"),
            { "/objects/1/components/0/onClick/0/target: dangling reference" } },
        { "unknown_state", scene(R"({"type": "Animator", "controller": {"default": "Run", "states": [{"name": "Idle", "next": "Gone"}],
            "transitions": [{"trigger": "go", "from": "Nowhere", "to": "Idle"}]}})"),
            { "/objects/1/components/0/controller/default: no state named \"Run\"",
                "/objects/1/components/0/controller/states/0/next: no state named \"Gone\"",
                "/objects/1/components/0/controller/transitions/0/from: no state named \"Nowhere\"" } },
        { "bad_tween", scene(R"({"type": "Animator", "controller": {"states": [{"name": "A", "tweens": [
            {"property": "scale", "to": [1, 2]}, {"property": "glow", "to": 1}, {"property": "alpha", "to": 1, "start": 2, "end": 1},
            {"property": "alpha", "to": 1, "speed": 3}]}]}})"),
            { "/objects/1/components/0/controller/states/0/tweens/0/to: expected 3 number(s)",
                "/objects/1/components/0/controller/states/0/tweens/1/property: unknown value \"glow\"",
                "/objects/1/components/0/controller/states/0/tweens/2: expected 0 <= start <= end",
                "/objects/1/components/0/controller/states/0/tweens/3/speed: unknown key" } },
        { "duplicate_state", scene(R"({"type": "Animator", "controller": {"states": [{"name": "A"}, {"name": "A"}]}})"),
            { "/objects/1/components/0/controller/states/1/name: a second state named \"A\"" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        // A single fault is enough for the whole scene to be refused. This call also sets `path`
        // for the checks below, so it has to come first.
        EXPECT_EQ(Load(c.name, c.json, errors), nullptr);
        std::string all;
        // Joined into one text so that each fragment can be found whatever the order of the
        // errors. Errors beyond the expected ones do not fail the case.
        for (auto& e : errors)
            all += e + "\n";
        for (auto& fragment : c.expected)
            EXPECT_THAT(all, HasSubstr(path + ": " + fragment));
    }
}

} // namespace
} // namespace tk::test
