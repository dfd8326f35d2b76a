/*
 * Checks path lookup with FindChild and visibility with SetShown on one small object tree. SetUp
 * builds the tree anew for each test, parents before children because each child is created with
 * its parent's transform, and keeps plain pointers to the nodes as expected results. Two siblings
 * share the name Background, so a lookup shows which of them it takes.
 */
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace tk::test {
namespace {

// window
//   Background          (first of two: holds no field)
//     Title
//   Background
//     InputField
//       Text
class SceneObjectChildren : public EngineFixture {
public:
    void SetUp() override
    {
        EngineFixture::SetUp();
        window = &engine->CreateObject("window");
        firstBackground = &engine->CreateObject("Background", &window->transform());
        title = &engine->CreateObject("Title", &firstBackground->transform());
        secondBackground = &engine->CreateObject("Background", &window->transform());
        field = &engine->CreateObject("InputField", &secondBackground->transform());
        text = &engine->CreateObject("Text", &field->transform());
    }

    SceneObject* window = nullptr;
    SceneObject* firstBackground = nullptr;
    SceneObject* title = nullptr;
    SceneObject* secondBackground = nullptr;
    SceneObject* field = nullptr;
    SceneObject* text = nullptr;
};

TEST_F(SceneObjectChildren, FindChildFollowsAPathOfNamesTakingTheFirstChildOfEachName)
{
    struct Case {
        const char* path;
        // Points to a fixture member and not to an object, so the table can name nodes and the
        // loop reads them through this->*.
        SceneObject* SceneObjectChildren::*expected; // null: none
    };
    const Case cases[] = {
        { "Background", &SceneObjectChildren::firstBackground },
        { "Background/Title", &SceneObjectChildren::title },
        // The first Background holds no field, and the search does not go on
        // to the second.
        { "Background/InputField", nullptr },
        { "Title", nullptr }, // a grandchild is not a child
        { "Missing", nullptr },
        { "Background/Missing", nullptr },
        { "", nullptr },
        { "Background/", nullptr },
        { "/Background", nullptr },
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->FindChild(c.path), c.expected ? this->*c.expected : nullptr) << '"' << c.path << '"';
    // The search starts at the object it is called on, so the field that the window's path could
    // not reach is found from its own parent.
    EXPECT_EQ(secondBackground->FindChild("InputField/Text"), text);
}

TEST_F(SceneObjectChildren, SetShownActsOnAPresentReferenceOnly)
{
    struct Marker : Component { };
    auto& marker = field->AddComponent<Marker>();
    SetShown(Ref<SceneObject>(title), false);
    SetShown(Ref<Marker>(marker), false);
    EXPECT_FALSE(title->activeSelf());
    EXPECT_FALSE(field->activeSelf()) << "a component's object";
    SetShown(Ref<Marker>(marker), true);
    EXPECT_TRUE(field->activeSelf());

    // Taken before the removal: this Ref turns absent when the object is destroyed, whereas the
    // raw pointer in text would be left dangling.
    Ref<SceneObject> gone = text;
    engine->DestroyImmediate(*text);
    SetShown(gone, true); // absent: nothing to show, and no fault
    SetShown(Ref<Marker>(), true);
    EXPECT_TRUE(field->activeSelf());
}

} // namespace
} // namespace tk::test
