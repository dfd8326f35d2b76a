// Ray and sphere casts: layer masks, triggers, compounds, and what they see
// of colliders added, moved and removed since the last step.

#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

namespace tk::test {

class QueryTest : public PhysicsFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base has to be called here, before the
        // boxes are made.
        PhysicsFixture::SetUp();
        auto& settings = ProjectSettings::Get();
        // A column of things under a downward ray from y = 10:
        // an obstacle at 5, a trigger on the ground layer at 3, the ground at 0.
        ground = &Box("ground", { 0, -0.5f, 0 }, { 10, 1, 10 });
        ground->sceneObject().SetLayer(settings.LayerFromName("Ground"));
        obstacle = &Box("obstacle", { 0, 5, 0 }, { 1, 1, 1 });
        obstacle->sceneObject().SetLayer(settings.LayerFromName("Obstacle"));
        trigger = &Box("trigger", { 0, 3, 0 }, { 1, 1, 1 }, true);
        // The trigger shares the ground's layer, so no mask can tell the two apart; only the
        // QueryTriggers argument can.
        trigger->sceneObject().SetLayer(settings.LayerFromName("Ground"));
    }
    LayerMask Mask(std::initializer_list<std::string_view> names) { return ProjectSettings::Get().GetMask(names); }

    BoxCollider* ground = nullptr;
    BoxCollider* obstacle = nullptr;
    BoxCollider* trigger = nullptr;
};

// For a sphere, distance is how far its centre travels, which is one radius (0.25) less than a ray
// would need to reach the same flat top.
struct CastCase {
    const char* name;
    bool sphere;
    std::vector<std::string_view> layers; // empty: every layer
    QueryTriggers triggers;
    const char* expected; // "" for no hit
    float distance;
};

class CastMasks : public QueryTest, public ::testing::WithParamInterface<CastCase> { };

TEST_P(CastMasks, HitOnlyTheMaskedLayers)
{
    const CastCase& c = GetParam();
    LayerMask mask = LayerMask::Everything();
    // Every named layer sets the bit at its own index, so two names give a mask with two bits. An
    // empty list keeps the mask that matches every layer.
    if (!c.layers.empty()) {
        mask = {};
        for (auto name : c.layers)
            mask.value |= 1u << ProjectSettings::Get().LayerFromName(name);
    }
    RaycastHit hit;
    const Vec3 origin { 0, 10, 0 }, down { 0, -1, 0 };
    // The two calls order their arguments differently: SphereCast takes the hit before the maximum
    // distance, Raycast after it.
    bool found = c.sphere ? Physics::SphereCast(origin, 0.25f, down, &hit, 20, mask, c.triggers)
                          : Physics::Raycast(origin, down, 20, &hit, mask, c.triggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->sceneObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The contact lies one radius below the centre of a stopped sphere. For SphereObstacle the
    // centre stops at 10 - 4.25 = 5.75 and touches at 5.5, the top of the obstacle.
    EXPECT_NEAR(hit.point.y, c.sphere ? 10 - c.distance - 0.25f : 10 - c.distance, 1e-3f);
}

// RayGround stops at the trigger after 6.5 units; with triggers ignored, the same mask lets the
// ray through to the ground at 10. SphereTwoLayers also meets the trigger first: 10 - 3.5 - 0.25 =
// 6.25.
INSTANTIATE_TEST_SUITE_P(Queries, CastMasks,
    ::testing::Values(CastCase { "RayEverything", false, {}, QueryTriggers::Collide, "obstacle", 4.5f },
        CastCase { "RayGround", false, { "Ground" }, QueryTriggers::Collide, "trigger", 6.5f },
        CastCase { "RayGroundIgnoringTriggers", false, { "Ground" }, QueryTriggers::Ignore, "ground", 10 },
        CastCase { "RayCoinOnly", false, { "Coin" }, QueryTriggers::Collide, "", 0 },
        CastCase { "SphereObstacle", true, { "Obstacle" }, QueryTriggers::Collide, "obstacle", 4.25f },
        CastCase { "SphereGroundIgnoringTriggers", true, { "Ground" }, QueryTriggers::Ignore, "ground", 9.75f },
        CastCase { "SphereTwoLayers", true, { "Ground", "Coin" }, QueryTriggers::Collide, "trigger", 6.25f }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, Casts_StopAtMaxDistanceAndRejectEmptyDirections)
{
    // The obstacle's top is 4.5 below the origin, so 4.4 falls just short and 4.6 just reaches it.
    // A null hit is allowed when only the answer matters.
    EXPECT_FALSE(Physics::Raycast({ 0, 10, 0 }, { 0, -1, 0 }, 4.4f, nullptr, LayerMask::Everything()));
    EXPECT_TRUE(Physics::Raycast({ 0, 10, 0 }, { 0, -7, 0 }, 4.6f, nullptr, LayerMask::Everything()))
        << "direction need not be a unit vector";
    // A zero direction and, on the next line, a zero radius count as no hit, though a proper cast
    // from here would find the obstacle.
    EXPECT_FALSE(Physics::Raycast({ 0, 10, 0 }, { 0, 0, 0 }, 20, nullptr, LayerMask::Everything()));
    EXPECT_FALSE(Physics::SphereCast({ 0, 10, 0 }, 0, { 0, -1, 0 }, nullptr, 20, LayerMask::Everything()));

    // Starting inside or overlapping something: casts report only what lies
    // ahead.
    RaycastHit hit;
    // At 5.0 the sphere starts wholly inside the obstacle; at 5.6 its lowest point is 5.35, below
    // the top at 5.5, so it overlaps. Either way the obstacle is passed over and the ground is
    // reported.
    for (float y : { 5.0f, 5.6f }) {
        ASSERT_TRUE(Physics::SphereCast({ 0, y, 0 }, 0.25f, { 0, -1, 0 }, &hit, 20, Mask({ "Obstacle", "Ground" }),
            QueryTriggers::Ignore))
            << y;
        EXPECT_EQ(hit.collider, ground) << y;
    }
    ASSERT_TRUE(Physics::Raycast({ 0, 5, 0 }, { 0, -1, 0 }, 20, &hit, Mask({ "Obstacle", "Ground" }), QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, ground);
}

TEST_F(QueryTest, Casts_SeeCollidersAddedMovedAndRemovedSinceTheStep)
{
    const LayerMask everything = LayerMask::Everything();
    RaycastHit hit;
    // Added this frame, before any step.
    auto& late = Box("late", { 3, 1, 0 }, { 1, 2, 1 });
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    EXPECT_EQ(hit.collider, &late);
    // The box is 2 high and centred at 1, so its top is at 2 and the ray travels 10 - 2 = 8.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);

    // Moved: the world learns it at the next step.
    late.transform().SetPosition({ 3, 3, 0 });
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    // With the centre at 3 the top is at 4, which leaves 6.
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);

    // Scaled: the box doubles in height about its centre.
    late.transform().SetLocalScale({ 1, 2, 1 });
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    // The height is now 2 * 2 = 4 around the centre at 3, so the top is at 5.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);

    Destroy(late.sceneObject());
    // Destroy takes effect at the end of the frame, so the box is gone for casts only after this.
    Frames(1);
    EXPECT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    EXPECT_EQ(hit.collider, ground) << "only the ground is left there";
}

TEST_F(QueryTest, CompoundHit_NamesTheChildColliderAndShapesMatchTheirKinds)
{
    SceneObject& root = engine->CreateObject("body");
    root.transform().SetPosition({ -4, 2, 0 });
    // One body on the root serves both the sphere beside it and the hull on the child. Being
    // kinematic it does not fall, so the heights below stay exact.
    root.AddComponent<Rigidbody>().isKinematic = true;
    auto& sphere = root.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    SceneObject& hullObject = engine->CreateObject("hull", &root.transform());
    // The offset is local: the hull ends up at x = -4 + 2 = -2, where the second ray goes down.
    hullObject.transform().SetLocalPosition({ 2, 0, 0 });
    auto& hull = hullObject.AddComponent<MeshCollider>();
    // A pyramid with its apex 1 unit above its base at y = 0.
    hull.SetHullPoints({ { -0.5f, 0, -0.5f }, { 0.5f, 0, -0.5f }, { 0.5f, 0, 0.5f }, { -0.5f, 0, 0.5f }, { 0, 1, 0 } });
    Frames(1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({ -4, 10, 0 }, { 0, -1, 0 }, 20, &hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({ -2, 10, 0 }, { 0, -1, 0 }, 20, &hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, &hull);
    // The ray comes down on the apex, at 2 + 1 = 3. The tolerance is wider than the one for the
    // sphere.
    EXPECT_NEAR(hit.point.y, 3.0f, 0.02f);
    EXPECT_EQ(hull.attachedRigidbody(), root.GetComponent<Rigidbody>());
}

} // namespace tk::test

namespace tk::test {

TEST_F(QueryTest, StaticColliders_FollowParentsLayersAndRefresh)
{
    const LayerMask everything = LayerMask::Everything();
    RaycastHit hit;
    SceneObject& holder = engine->CreateObject("holder");
    auto& plank = Box("plank", { 3, 1, 0 }, { 1, 1, 1 }, false, &holder.transform());
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    EXPECT_EQ(hit.collider, &plank);

    holder.transform().Translate({ 0, 2, 0 }); // carries the plank up to y = 3
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    // The plank itself was never moved; its top is at 3 + 0.5 because the parent's move reached
    // the collider.
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);

    plank.sceneObject().SetLayer(ProjectSettings::Get().LayerFromName("Coin"));
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, Mask({ "Coin" })));
    EXPECT_EQ(hit.collider, &plank);
    // Nothing under this ray is on Default any more: the plank has moved to Coin and the ground is
    // on Ground.
    EXPECT_FALSE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, nullptr, Mask({ "Default" })));

    plank.size = { 1, 3, 1 };
    // size is written as a plain field, and Refresh follows the write to have the shape rebuilt.
    // The new top is 3 + 1.5 = 4.5.
    plank.Refresh();
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, everything));
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
}

TEST_F(QueryTest, StaticColliderMovedAside_IsFoundOnlyAtItsNewPlace)
{
    // Far enough that the old and new bounds do not overlap: a ray down the
    // new place finds it only if the broadphase learnt of the move.
    auto& post = Box("post", { 3, 1, 0 }, { 1, 2, 1 });
    // The world has to take in the post at its old place first, or there would be no move for it
    // to learn of.
    Frames(1);
    post.transform().SetPosition({ -3, 1, 0 });
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({ -3, 10, 0 }, { 0, -1, 0 }, 20, &hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, &post);
    // The old place must be empty too, so this ray passes through to the ground.
    ASSERT_TRUE(Physics::Raycast({ 3, 10, 0 }, { 0, -1, 0 }, 20, &hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, ground);
}

TEST_F(QueryTest, StaticColliderMovedUnderABody_BecomesPartOfIt)
{
    auto& crate = Box("crate", { 3, 4, 0 }, { 1, 1, 1 });
    auto& body = Body(crate);
    auto& lid = Box("lid", { 3, 5, 0 }, { 1, 1, 1 });
    Frames(1);
    EXPECT_EQ(lid.attachedRigidbody(), nullptr);
    // The lid stays where it is in the world, resting on the crate, as the final heights show: 1.5
    // is the crate's 0.5 plus the 1 unit between their centres.
    lid.transform().SetParent(&crate.transform());
    Frames(1);
    EXPECT_EQ(lid.attachedRigidbody(), &body);
    // The crate's underside falls from 3.5 to 0, which takes under a second, so two seconds leave
    // time to settle.
    Seconds(2);
    // Both fell together onto the ground: crate resting at 0.5, lid on top.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(lid.transform().position().y, 1.5f, 0.05f);
}

} // namespace tk::test
