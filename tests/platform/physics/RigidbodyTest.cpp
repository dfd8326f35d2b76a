// Bodies under gravity, constraints, accelerations and teleports.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

namespace tk::test {

class RigidbodyTest : public PhysicsFixture {
protected:
    // The centre at -0.5 and a height of 1 put the top at y = 0, so a box at rest has its centre
    // at half its own height: 0.5 for a unit box.
    BoxCollider& Floor() { return Box("floor", { 0, -0.5f, 0 }, { 40, 1, 40 }); }
};

TEST_F(RigidbodyTest, FallingBox_ComesToRestOnStaticFloor)
{
    Floor();
    auto& box = Box("box", { 0, 4, 0 }, { 1, 1, 1 });
    auto& body = Body(box);
    Seconds(0.5f);
    EXPECT_LT(body.Velocity().y, -1.0f) << "falls under gravity";
    Seconds(3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 0.05f);
    EXPECT_EQ(box.attachedRigidbody(), &body);
}

TEST_F(RigidbodyTest, GravityOff_BodyKeepsItsPlaceAndVelocity)
{
    auto& box = Box("box", { 0, 4, 0 }, { 1, 1, 1 });
    auto& body = Body(box, false, false);
    body.SetVelocity({ 1, 0, 0 });
    Seconds(1);
    EXPECT_NEAR(box.transform().position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(box.transform().position().x, 1.0f, 0.05f);
    body.SetUseGravity(true);
    Seconds(0.5f);
    EXPECT_LT(box.transform().position().y, 3.0f);
}

// Which axes stay put, whatever gravity, impulses and a tipping landing do.
struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    bool yHeld;
    bool rotationHeld;
    bool tips; // lands on the ledge's edge and turns
};

class FreezeTest : public RigidbodyTest, public ::testing::WithParamInterface<FreezeCase> { };

TEST_P(FreezeTest, FrozenAxesHoldExactly)
{
    const FreezeCase& c = GetParam();
    // A ledge under one edge of the box, so a free box lands and tips over.
    Box("ledge", { -1.3f, 0, 0 }, { 2.4f, 1, 2 });
    // The ledge spans x from -2.5 to -0.1 with its top at 0.5. The box starts with its bottom at
    // 1.0 and its centre of mass at x = 0, beyond the edge, so a free box drops half a unit and
    // turns over it.
    auto& box = Box("box", { 0, 1.5f, 0 }, { 1, 1, 1 });
    auto& body = Body(box);
    body.SetConstraints(c.constraints);
    Frames(1);
    const Vec3 start = box.transform().position();
    const Quat startRotation = box.transform().rotation();
    for (int i = 0; i < 60; ++i) {
        // Impulses come at frames 30, 40 and 50. Their y part tries to lift a held body, and their
        // x part gives every case sideways motion, since no case freezes x.
        if (i >= 30 && i % 10 == 0)
            body.AddImpulse({ 0.5f, 3, 0 });
        Frames(1);
        if (c.yHeld) {
            // Compared without tolerance: a frozen axis must not be moved at all, not even moved
            // and then corrected.
            ASSERT_EQ(box.transform().position().y, start.y) << "frame " << i;
        }
        if (c.rotationHeld) {
            ASSERT_EQ(box.transform().rotation(), startRotation) << "frame " << i;
        }
    }
    EXPECT_GT(box.transform().position().x, start.x + 0.5f) << "free axes still move";
    if (!c.yHeld) {
        EXPECT_NE(box.transform().position().y, start.y);
    }
    if (c.tips) {
        // The dot product of two unit quaternions is the cosine of half the angle between them, 1
        // when they are equal, so a gap of 1e-3 means a turn of about 5 degrees.
        EXPECT_GT(std::fabs(glm::dot(box.transform().rotation(), startRotation) - 1), 1e-3f);
    }
}

// PositionY leaves rotation free yet sets neither rotation flag: held at its height, the box never
// reaches the ledge, so nothing has to turn it and nothing forbids a turn.
INSTANTIATE_TEST_SUITE_P(Constraints, FreezeTest,
    ::testing::Values(FreezeCase { "None", RigidbodyConstraints::None, false, false, true },
        FreezeCase { "PositionY", RigidbodyConstraints::FreezePositionY, true, false, false },
        FreezeCase { "Rotation", RigidbodyConstraints::FreezeRotation, false, true, false },
        FreezeCase { "PositionYAndRotation", RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation,
            true, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, AddAcceleration_ActsForOneStepLikeAForce)
{
    auto& box = Box("box", { 0, 0, 0 }, { 1, 1, 1 });
    auto& body = Body(box, false, false);
    body.mass = 4; // an acceleration does not depend on the mass
    Frames(1);
    body.AddAcceleration({ 0, -500, 0 });
    Frames(1); // one 0.02 s step at 30 frames per second
    // -500 * 0.02 gives -10. Treated as a force on a mass of 4 it would give only -2.5.
    EXPECT_NEAR(body.Velocity().y, -500 * Time::fixedDeltaTime(), 1e-3f);
    Frames(3);
    EXPECT_NEAR(body.Velocity().y, -500 * Time::fixedDeltaTime(), 1e-3f) << "used up by that step";

    body.SetVelocity({ 0, 0, 0 });
    body.SetConstraints(RigidbodyConstraints::FreezePositionY);
    const float y = box.transform().position().y;
    body.AddAcceleration({ 0, -500, 0 });
    Frames(2);
    EXPECT_EQ(body.Velocity().y, 0.0f);
    EXPECT_EQ(box.transform().position().y, y);
}

TEST_F(RigidbodyTest, Drag_DividesVelocityEachStep)
{
    auto& box = Box("box", { 0, 0, 0 }, { 1, 1, 1 });
    auto& body = Body(box, false, false);
    body.drag = 2;
    body.SetVelocity({ 10, 0, 0 });
    Frames(3); // 0.1 s: five steps
    // Each step divides by 1 + 2 * 0.02, so five give 10 / 1.04^5, about 8.22. Multiplying by 0.96
    // instead would give 8.15 and a missed step 8.55, both outside the tolerance.
    float expected = 10 / std::pow(1 + 2 * Time::fixedDeltaTime(), 5.0f);
    EXPECT_NEAR(body.Velocity().x, expected, 0.02f);
}

TEST_F(RigidbodyTest, WritingPosition_TeleportsAndKeepsVelocity)
{
    auto& box = Box("box", { 0, 0, 0 }, { 1, 1, 1 });
    auto& body = Body(box, false, false);
    body.SetVelocity({ 0, 0, 3 });
    Frames(3);
    // By now the body has moved to about z = 0.3. The write puts z back to 0, so the last three
    // frames must cover 0.3 again, and the jump of 10 units must not show up as velocity.
    box.transform().SetPosition({ 10, 2, 0 });
    Frames(3);
    EXPECT_NEAR(body.Velocity().z, 3.0f, 1e-4f);
    EXPECT_NEAR(box.transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(box.transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(box.transform().position().z, 3 * 0.1f, 0.02f);
}

TEST_F(RigidbodyTest, BodyTeleportedIntoWall_IsPushedBackAndItsSpeedDrops)
{
    Floor();
    Box("wall", { 0, 2, 8 }, { 10, 4, 2 }); // near face at z = 7
    auto& box = Box("runner", { 0, 0.5f, 0 }, { 1, 1, 1 });
    auto& body = Body(box);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    const float speed = 10;
    std::vector<float> z;
    for (int i = 0; i < 90; ++i) {
        Vec3 p = box.transform().position();
        // Each write moves the box a third of a unit. Its front meets the wall when its centre is
        // at 6.5, after about 20 frames; unhindered it would end near z = 30.
        box.transform().SetPosition(p + Vec3(0, 0, speed * Time::deltaTime()));
        Frames(1);
        z.push_back(box.transform().position().z);
    }
    // Average speed over nine frames, which evens out single pushes; frame must be at least 9 to
    // keep the index in range. Frame 12 looks back to 3, before contact, and frame 89 back to 80,
    // long after it.
    auto measured = [&](int frame) { return (z[frame] - z[frame - 9]) / (9 * Time::deltaTime()); };
    EXPECT_NEAR(measured(12), speed, 0.05f) << "free running";
    EXPECT_LT(measured(89), speed / 3) << "blocked";
    EXPECT_LT(z.back(), 7.0f - 0.5f + 0.2f) << "kept out of the wall";
}

TEST_F(RigidbodyTest, KinematicPlatform_CarriesWhatRestsOnIt)
{
    auto& platform = Box("platform", { 0, 0, 0 }, { 6, 1, 6 });
    Body(platform, true);
    auto& box = Box("box", { 0, 1.0f, 0 }, { 1, 1, 1 });
    auto& body = Body(box);
    Seconds(4); // long enough for the box to fall asleep; the platform does not fall
    EXPECT_NEAR(platform.transform().position().y, 0.0f, 1e-6f);
    const float startX = box.transform().position().x;
    for (int i = 0; i < 60; ++i) {
        // Moving the platform must wake the resting box and carry it along: 60 frames at 1 unit
        // per second are 2 s, so 2 units. A box left asleep would stay at startX.
        platform.transform().Translate({ 1.0f * Time::deltaTime(), 0, 0 });
        Frames(1);
    }
    EXPECT_NEAR(box.transform().position().x - startX, 2.0f, 0.4f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 0.3f);
}

TEST_F(RigidbodyTest, ChildColliders_FormOneCompoundBody)
{
    Floor();
    SceneObject& root = engine->CreateObject("dumbbell");
    root.transform().SetPosition({ 0, 3, 0 });
    auto& body = root.AddComponent<Rigidbody>();
    body.constraints = RigidbodyConstraints::FreezeRotation;
    // The bottoms lie at 3 - 0.5 and 3.5 - 1, both 2.5, so the two ends land together although
    // their heights differ.
    auto& left = Box("left", { -2, 3, 0 }, { 1, 1, 1 }, false, &root.transform());
    auto& right = Box("right", { 2, 3.5f, 0 }, { 1, 2, 1 }, false, &root.transform());
    Seconds(3);
    // Both ends reach down to the same height and rest on the floor.
    EXPECT_NEAR(right.transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(left.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(left.attachedRigidbody(), &body);
    EXPECT_EQ(right.attachedRigidbody(), &body);
}

TEST_F(RigidbodyTest, LayersThatDoNotCollide_PassThrough)
{
    auto& floor = Floor();
    floor.sceneObject().SetLayer(ProjectSettings::Get().LayerFromName("Ground"));
    auto& coin = Box("coin", { 0, 2, 0 }, { 1, 1, 1 });
    coin.sceneObject().SetLayer(ProjectSettings::Get().LayerFromName("Coin"));
    Body(coin);
    // The control: the same box on a layer that does collide with the floor, 3 units aside so that
    // the two bodies do not touch.
    auto& player = Box("player", { 3, 2, 0 }, { 1, 1, 1 });
    player.sceneObject().SetLayer(ProjectSettings::Get().LayerFromName("Player"));
    Body(player);
    Seconds(1.5f);
    EXPECT_LT(coin.transform().position().y, -2.0f);
    EXPECT_NEAR(player.transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, DisablingBody_LeavesItsCollidersStatic)
{
    Floor();
    auto& box = Box("box", { 0, 3, 0 }, { 1, 1, 1 });
    auto& body = Body(box);
    Frames(2);
    body.SetEnabled(false);
    const float y = box.transform().position().y;
    Seconds(1);
    EXPECT_EQ(box.transform().position().y, y);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The ray meets the box before the floor beneath it. Had the collider gone with the body, the
    // hit would be the floor.
    ASSERT_TRUE(Physics::Raycast({ 0, 10, 0 }, { 0, -1, 0 }, 20, &hit, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, &box);
    body.SetEnabled(true);
    Seconds(1.5f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

} // namespace tk::test

namespace tk::test {

TEST_F(RigidbodyTest, RunnerLikeBody_CrossesTileSeamsAtFullSpeed)
{
    // Floor tiles laid end to end, a box pressed down hard and moved by
    // writing its position: seams between tiles must not catch it.
    for (int i = 0; i < 12; ++i)
        Box("tile" + std::to_string(i), { 0, -5, 10.0f * static_cast<float>(i) }, { 20, 10, 10 });
    // AddAcceleration lasts one step, so the press has to be renewed in each. The body pointer
    // must be set before the first step runs, which is why the test assigns it right after adding
    // the component.
    struct Press : Component {
        Rigidbody* body = nullptr;
        void OnPhysicsStep() override { body->AddAcceleration({ 0, -500, 0 }); }
    };
    auto& runner = Box("runner", { 0, 2, 0 }, { 4, 4, 4 });
    auto& body = Body(runner);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    runner.sceneObject().AddComponent<Press>().body = &body;
    Seconds(0.5f); // lands
    const float speed = 33;
    float minY = 100, maxY = -100;
    float lastZ = runner.transform().position().z;
    // 90 frames at 33 units per second cover 99 units. The tiles reach from z = -5 to 115, so the
    // centre crosses ten seams and the box stays on the floor.
    for (int i = 0; i < 90; ++i) {
        Vec3 p = runner.transform().position();
        runner.transform().SetPosition(p + Vec3(0, 0, speed * Time::deltaTime()));
        Frames(1);
        const Vec3 now = runner.transform().position();
        // A frame should add 33 / 30 = 1.1 units; less than 0.99 means a seam held the box.
        // Checked per frame, since a short catch would vanish in an average.
        ASSERT_GT(now.z - lastZ, 0.9f * speed * Time::deltaTime()) << "caught at z " << now.z;
        lastZ = now.z;
        minY = std::min(minY, now.y);
        maxY = std::max(maxY, now.y);
    }
    EXPECT_NEAR(minY, 2.0f, 0.15f);
    EXPECT_NEAR(maxY, 2.0f, 0.15f);
}

} // namespace tk::test
