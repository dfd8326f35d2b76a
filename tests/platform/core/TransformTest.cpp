#include <gtest/gtest.h>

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
    second.transform().SetSiblingIndex(0);
    EXPECT_EQ(&parent.transform().GetChild(0), &second.transform());

    // A child under an inactive parent is inactive in the hierarchy.
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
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
    root.sceneObject().GetComponentsInChildren(active);
    root.sceneObject().GetComponentsInChildren(all, true);
    EXPECT_EQ(active.size(), 1u);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(engine->FindFirstObjectOfType<LifecycleProbe>(), &root);
    DestroyImmediate(root);
    EXPECT_EQ(engine->FindFirstObjectOfType<LifecycleProbe>(), nullptr);
    EXPECT_EQ(engine->FindFirstObjectOfType<LifecycleProbe>(true), &hidden);
}

} // namespace tk::test
