#pragma once
// A headless engine with a physics world, helpers to build bodies and
// colliders, and a component that logs the contact notifications it receives.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace tk::test {

// Logs "label.Enter(other)", "label.Stay(other)", "label.Begin(other)" with
// the physics time of the step, and runs optional actions.
class ContactLog : public Component {
public:
    struct Entry {
        std::string text;
        float time;      // of the physics step
        int64_t frame;
    };
    static std::vector<Entry>& Entries();

    std::string label;
    std::function<void(ContactLog&, Collider&)> onEnter;
    std::function<void(ContactLog&, const Collision&)> onBegin;
    Collision lastCollision;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnCollisionBegin(const Collision& collision) override;
};

// The texts logged since the last call, and clears the log.
std::vector<std::string> TakeContacts();

class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        world = std::make_unique<PhysicsWorld>();
        EngineFixture::SetUp();
        engine->AddSystem(*world);
        ContactLog::Entries().clear();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        world.reset();
    }

    // A box collider on a new object; static unless given a body.
    BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
        Transform* parent = nullptr)
    {
        SceneObject& object = engine->CreateObject(name, parent);
        object.transform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    Rigidbody& Body(Component& on, bool kinematic = false, bool gravity = true)
    {
        auto& body = on.sceneObject().AddComponent<Rigidbody>();
        body.isKinematic = kinematic;
        body.useGravity = gravity;
        return body;
    }
    ContactLog& Log(Component& on, const std::string& label)
    {
        auto& log = on.sceneObject().AddComponent<ContactLog>();
        log.label = label;
        return log;
    }
    // Frames until `seconds` of game time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * Time::targetFrameRate() + 0.5f)); }

    std::unique_ptr<PhysicsWorld> world;
};

} // namespace tk::test
