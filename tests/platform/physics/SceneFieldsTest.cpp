// Bodies and colliders built from a scene file: every field reaches the
// component, and the scene simulates.

#include <gtest/gtest.h>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

namespace tk::test {

class PhysicsScene : public PhysicsFixture { };

TEST_F(PhysicsScene, FieldsFromTheSceneFile_ReachTheComponents)
{
    engine->LoadSceneNow("physics_drop");
    SceneObject* ball = engine->Find("Ball");
    ASSERT_TRUE(ball);
    auto* body = ball->GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->mass, 2.0f);
    EXPECT_EQ(body->drag, 0.5f);
    EXPECT_EQ(body->angularDrag, 1.0f);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
    auto* sphere = ball->GetComponent<SphereCollider>();
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->radius, 0.5f);
    EXPECT_EQ(sphere->center, Vec3(0, 0.5f, 0));
    auto* capsule = engine->Find("Sensor")->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_EQ(capsule->radius, 1.0f);
    EXPECT_EQ(capsule->height, 3.0f);
    EXPECT_EQ(capsule->direction, 2);
    auto* gate = engine->Find("Gate")->GetComponent<MeshCollider>();
    ASSERT_TRUE(gate);
    EXPECT_TRUE(gate->isTrigger);
    EXPECT_TRUE(gate->hullPoints().empty());

    // The ball falls onto the floor: its sphere, raised by its centre,
    // rests with the object at the floor's top.
    Seconds(3);
    EXPECT_NEAR(ball->transform().position().y, 0.0f, 0.05f);
    EXPECT_EQ(sphere->attachedRigidbody(), body);
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    EXPECT_EQ(gate->attachedRigidbody(), nullptr);
}

} // namespace tk::test

namespace tk::test {

TEST_F(PhysicsScene, BadFieldValues_AreReportedByName)
{
    std::vector<std::string> errors;
    EXPECT_EQ(library->LoadScene("physics_bad_fields", errors), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("constraints"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("size"), std::string::npos) << errors[1];
}

} // namespace tk::test
