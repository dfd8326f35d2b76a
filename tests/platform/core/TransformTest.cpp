/*
 * Checks the transform hierarchy through objects made by the fixture's engine: what reparenting
 * keeps, how child order and activity follow the parent, which components the lookups return, and
 * which watched transforms are reported as changed. Writes go through the objects and are read
 * back through their transforms, so an expectation depends on the steps before it in the same
 * test. The list of changed transforms is shared by the Transform type and drained by TakeChanged,
 * so it has to be emptied before a check counts its entries.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "platform/math/Conventions.h"
#include "support/EngineFixture.h"

namespace tk::test {

class TransformHierarchy : public EngineFixture { };

TEST_F(TransformHierarchy, ReparentingKeepsWorldValuesAndChildOrder)
{
    SceneObject& parent = engine->CreateObject("parent");
    parent.transform().SetPosition({ 10, 0, 0 });
    parent.transform().SetEulerAngles({ 0, 90, 0 });
    parent.transform().SetLocalScale({ 2, 2, 2 });

    SceneObject& child = engine->CreateObject("child");
    child.transform().SetPosition({ 10, 0, 5 });
    // Keeping the world pose means a new local one: the world offset (0, 0, 5) turned back by the
    // parent's yaw of 90 and halved by its scale of 2 is (-2.5, 0, 0), with a local scale of 0.5.
    child.transform().SetParent(&parent.transform());
    EXPECT_LT(glm::distance(child.transform().position(), Vec3(10, 0, 5)), 1e-4f);
    EXPECT_LT(glm::distance(child.transform().lossyScale(), Vec3(1, 1, 1)), 1e-5f);
    EXPECT_NEAR(child.transform().eulerAngles().y, 0, 1e-3f);
    // Moving the parent carries the child.
    parent.transform().Translate({ 0, 3, 0 });
    EXPECT_LT(glm::distance(child.transform().position(), Vec3(10, 3, 5)), 1e-4f);

    SceneObject& second = engine->CreateObject("second", &parent.transform());
    EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
    EXPECT_EQ(&parent.transform().GetChild(1), &second.transform());
    // Index 0 moves the second object in front of the child, which had come first because it was
    // attached first.
    second.transform().SetSiblingIndex(0);
    EXPECT_EQ(&parent.transform().GetChild(0), &second.transform());

    // A child under an inactive parent is inactive in the hierarchy.
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // With no inactive ancestor left the child is active again, without a SetActive call of its
    // own.
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(TransformHierarchy, LookupsSkipInactiveUnlessAsked)
{
    auto& root = Probe("root");
    auto& hidden = Probe("hidden", &root.transform());
    hidden.sceneObject().SetActive(false);
    EXPECT_EQ(root.sceneObject().GetComponentInChildren<LifecycleProbe>(), &root);
    std::vector<LifecycleProbe*> active, all;
    // The default lookup leaves the inactive object out, while true as the second argument
    // includes it. The starting object counts in both, hence 1 and 2.
    root.sceneObject().GetComponentsInChildren(active);
    root.sceneObject().GetComponentsInChildren(all, true);
    EXPECT_EQ(active.size(), 1u);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(engine->FindFirstObjectOfType<LifecycleProbe>(), &root);
    // Only the component goes: the hidden probe on the child object is still found below.
    DestroyImmediate(root);
    EXPECT_EQ(engine->FindFirstObjectOfType<LifecycleProbe>(), nullptr);
    EXPECT_EQ(engine->FindFirstObjectOfType<LifecycleProbe>(true), &hidden);
}

} // namespace tk::test

namespace tk::test {

TEST_F(TransformHierarchy, WatchedTransforms_AreListedOnceWhenTheirWorldPoseMayChange)
{
    SceneObject& root = engine->CreateObject("root");
    SceneObject& watched = engine->CreateObject("watched", &root.transform());
    SceneObject& other = engine->CreateObject("other");
    watched.transform().SetWatched(true);
    std::vector<Transform*> listed;
    // Drops whatever the setup above listed, so the first row starts from an empty list.
    Transform::TakeChanged(listed);

    struct Write {
        const char* name;
        std::function<void()> write;
        bool listsWatched;
    };
    // The rows run in order and build on each other: "new parent" takes the watched object away
    // from root, which is what makes the later move of root unrelated.
    const Write writes[] = {
        { "own position", [&] { watched.transform().SetLocalPosition({ 1, 0, 0 }); }, true },
        { "own rotation", [&] { watched.transform().Rotate({ 0, 10, 0 }); }, true },
        { "own scale", [&] { watched.transform().SetLocalScale({ 2, 2, 2 }); }, true },
        { "parent moved", [&] { root.transform().Translate({ 0, 1, 0 }); }, true },
        { "layer set", [&] { watched.SetLayer(3); }, true },
        { "new parent", [&] { watched.transform().SetParent(&other.transform()); }, true },
        { "unrelated object", [&] { root.transform().SetPosition({ 5, 5, 5 }); }, false },
    };
    for (const Write& w : writes) {
        w.write();
        w.write(); // twice: still listed once
        // The vector is reused over the rows, so exact sizes hold only if TakeChanged replaces its
        // contents rather than appending.
        Transform::TakeChanged(listed);
        if (w.listsWatched) {
            ASSERT_EQ(listed.size(), 1u) << w.name;
            EXPECT_EQ(listed[0], &watched.transform()) << w.name;
        } else {
            EXPECT_TRUE(listed.empty()) << w.name;
        }
    }

    // A listed transform that is destroyed leaves the list.
    watched.transform().SetLocalPosition({ 0, 0, 0 });
    // The write above puts the transform in the list first; an entry that stayed would point to a
    // destroyed object.
    DestroyImmediate(watched);
    Transform::TakeChanged(listed);
    EXPECT_TRUE(listed.empty());
}

} // namespace tk::test
