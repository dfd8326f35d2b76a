// How components are bound to the physics world: ids that go stale when
// their record goes, motion kept across a disable, and field writes at run
// time that must reach the simulation.

#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/Physics.h"
#include "platform/physics/RecordPool.h"
#include "support/PhysicsFixture.h"

namespace tk::test {

TEST(RecordPoolTest, AnIdNamesOneRecordOfOnePool)
{
    physics::RecordPool<int, BodyId> pool, other;
    EXPECT_EQ(pool.Find(BodyId {}), nullptr);
    auto [first, value] = pool.Add();
    value = 7;
    ASSERT_NE(pool.Find(first), nullptr);
    EXPECT_EQ(*pool.Find(first), 7);
    other.Add(); // the same slot in another pool (or world)
    EXPECT_EQ(other.Find(first), nullptr);

    pool.Remove(first);
    EXPECT_EQ(pool.Find(first), nullptr);
    auto [second, reused] = pool.Add();
    EXPECT_EQ(second.slot, first.slot);
    EXPECT_EQ(pool.Find(first), nullptr) << "stale once its slot holds a new record";
    EXPECT_EQ(pool.Find(second), &reused);
    pool.Remove(first); // stale: leaves the new record alone
    EXPECT_EQ(pool.Find(second), &reused);
}

class BindingTest : public PhysicsFixture { };

// How the first box and its body are replaced by a second pair.
struct ReplaceCase {
    const char* name;
    bool sameComponents; // disabled and enabled again, so at the same address
};

class StaleIds : public BindingTest, public ::testing::WithParamInterface<ReplaceCase> { };

TEST_P(StaleIds, TestAsAbsentOnceTheirSlotsAreReused)
{
    auto& first = Box("first", { 0, 0, 0 }, { 1, 1, 1 });
    auto& firstBody = Body(first, false, false);
    Frames(1);
    const ColliderId oldCollider = first.physicsId();
    const BodyId oldBody = firstBody.physicsId();
    ASSERT_EQ(world->AttachedBody(oldCollider), &firstBody);

    BoxCollider* box = &first;
    Rigidbody* body = &firstBody;
    if (GetParam().sameComponents) {
        firstBody.SetEnabled(false);
        first.SetEnabled(false);
        first.SetEnabled(true);
        firstBody.SetEnabled(true);
    } else {
        DestroyImmediate(first.sceneObject());
        box = &Box("second", { 0, 0, 0 }, { 1, 1, 1 });
        body = &Body(*box, false, false);
    }
    Frames(1);
    // The precondition of the rest: the new records sit in the old slots.
    ASSERT_EQ(box->physicsId().slot, oldCollider.slot);
    ASSERT_EQ(body->physicsId().slot, oldBody.slot);
    EXPECT_NE(box->physicsId(), oldCollider);
    EXPECT_NE(body->physicsId(), oldBody);

    EXPECT_EQ(world->AttachedBody(oldCollider), nullptr);
    EXPECT_EQ(world->SimulatedBody(oldBody), nullptr);
    EXPECT_FALSE(world->AddAcceleration(oldBody, { 0, 100, 0 }));
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_NE(world->SimulatedBody(body->physicsId()), nullptr);

    // Removing by the stale ids leaves the new pair simulated.
    world->RemoveCollider(oldCollider);
    world->RemoveBody(oldBody);
    body->SetVelocity({ 0, 0, 3 });
    Seconds(0.5f);
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_NEAR(box->transform().position().z, 1.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({ 0, 10, 1.5f }, { 0, -1, 0 }, 20, &hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, box);
}

INSTANTIATE_TEST_SUITE_P(Physics, StaleIds,
    ::testing::Values(ReplaceCase { "SameComponentsEnabledAgain", true }, ReplaceCase { "NewObject", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, DisabledBody_KeepsItsMotionForWhenItIsEnabledAgain)
{
    auto& box = Box("box", { 0, 0, 0 }, { 1, 1, 1 });
    auto& body = Body(box, false, false);
    Frames(1);
    body.SetVelocity({ 0, 0, 3 });
    Frames(2);
    body.AddAcceleration({ 0, 50, 0 }); // gathered for a step that it misses
    body.SetEnabled(false);
    EXPECT_NEAR(body.Velocity().z, 3.0f, 1e-4f);
    const float z = box.transform().position().z;
    Frames(3);
    EXPECT_EQ(box.transform().position().z, z) << "not simulated while disabled";
    body.SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(body.Velocity().z, 3.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 50 * Time::fixedDeltaTime(), 1e-3f) << "the acceleration acts at its first step";
}

// A dynamic box, one frame old, has its fields (or the world's gravity)
// written; half a second later it has moved along `direction` (or stayed
// put).
struct FieldWriteCase {
    const char* name;
    std::function<void(PhysicsWorld&, Rigidbody&)> write;
    Vec3 direction;
    bool gravity = false; // the box's useGravity until the write
};

class FieldWrites : public BindingTest, public ::testing::WithParamInterface<FieldWriteCase> { };

TEST_P(FieldWrites, ReachTheSimulationAtTheNextStep)
{
    const FieldWriteCase& c = GetParam();
    auto& box = Box("box", { 0, 0, 0 }, { 1, 1, 1 });
    auto& body = Body(box, false, c.gravity);
    Frames(1);
    const Vec3 start = box.transform().position();
    c.write(*world, body);
    Seconds(0.5f);
    const Vec3 moved = box.transform().position() - start;
    const float along = glm::dot(moved, c.direction);
    EXPECT_NEAR(glm::length(moved - c.direction * along), 0.0f, 1e-3f) << "moved " << moved.x << " " << moved.y
                                                                          << " " << moved.z;
    if (c.direction == Vec3(0)) {
        EXPECT_NEAR(glm::length(moved), 0.0f, 1e-4f);
    } else {
        EXPECT_GT(along, 0.3f);
    }
}

const Vec3 SIDEWAYS { 4, 0, 0 };

INSTANTIATE_TEST_SUITE_P(Physics, FieldWrites,
    ::testing::Values(
        FieldWriteCase { "UseGravity", [](PhysicsWorld&, Rigidbody& b) { b.useGravity = true; }, { 0, -1, 0 } },
        FieldWriteCase { "WorldGravityWhileOff", [](PhysicsWorld& w, Rigidbody&) { w.SetGravity(SIDEWAYS); }, { 0, 0, 0 } },
        FieldWriteCase { "WorldGravityGoneWhileFalling",
            [](PhysicsWorld& w, Rigidbody& b) {
                w.SetGravity({ 0, 0, 0 });
                b.SetVelocity({ 0, 0, 0 });
            },
            { 0, 0, 0 }, true },
        FieldWriteCase { "WorldGravityThenUseGravity",
            [](PhysicsWorld& w, Rigidbody& b) {
                w.SetGravity(SIDEWAYS);
                b.useGravity = true;
            },
            { 1, 0, 0 } },
        FieldWriteCase { "UseGravityThenWorldGravity",
            [](PhysicsWorld& w, Rigidbody& b) {
                b.useGravity = true;
                w.SetGravity(SIDEWAYS);
            },
            { 1, 0, 0 } },
        FieldWriteCase { "UseGravityWhileKinematic",
            [](PhysicsWorld&, Rigidbody& b) {
                b.isKinematic = true;
                b.useGravity = true;
            },
            { 0, 0, 0 } },
        FieldWriteCase { "UseGravityWithHeightFrozen",
            [](PhysicsWorld&, Rigidbody& b) {
                b.useGravity = true;
                b.constraints = RigidbodyConstraints::FreezePositionY;
            },
            { 0, 0, 0 } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace tk::test
