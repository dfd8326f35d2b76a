// One physics step of a track-like scene, through our physics layer (with
// transform sync and contact notifications) and as a bare Bullet world with
// the same shapes. The scene: 300 static floor tiles, 20 kinematic boxes
// moving overhead, 30 triggers, and one dynamic box resting on the floor and
// moved forward by writing its position, as the runner is.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace tk;

// At 0.02 s and 5 units a second the runner gains 0.1 a step, so a lap of 18 takes about 180
// steps.
constexpr float STEP = 0.02f;
constexpr float RUN_SPEED = 5;
constexpr float TRACK_END = 18;

struct Placement {
    Vec3 position;
    Vec3 size;
};

// Both benchmarks build from these placements, so a difference between their figures does not come
// from the layout.
struct BenchScene {
    std::vector<Placement> floor, movers, triggers;
    // Centre at 0.5 and height 1 put its underside at y = 0, level with the tops of the tiles.
    Placement runner { { 0, 0.5f, 0 }, { 1, 1, 1 } };

    BenchScene()
    {
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 10; ++j)
                floor.push_back({ { (i - 15) * 2.0f, -0.5f, j * 2.0f }, { 2, 1, 2 } });
        // At height 4 the movers clear the runner and the triggers, whose tops are at 1 and 2.
        for (int k = 0; k < 20; ++k)
            movers.push_back({ { (k - 10) * 3.0f, 4, 10 }, { 1, 1, 1 } });
        // Half along the runner's path, half beside it.
        for (int k = 0; k < 30; ++k)
            triggers.push_back({ { k < 15 ? 0.0f : 10.0f, 1, (k % 15) * 1.2f }, { 1.5f, 2, 1.5f } });
    }
    // Where mover `k` is at step `n`.
    Vec3 MoverAt(size_t k, int64_t n) const
    {
        // Worked out from the step number alone, so the two worlds see the same paths. Mover 3
        // starts from x = -21; at step 50 its offset is sin(2 + 3), about -0.96, giving x near
        // -21.96.
        return movers[k].position + Vec3(std::sin(float(n) * STEP * 2 + float(k)), 0, 0);
    }
    // Jumps back to the start once the next step would pass the end: 5 becomes 5.1, but 17.95
    // becomes 0. The runner thus re-enters the triggers lap after lap.
    static float NextZ(float z) { return z + RUN_SPEED * STEP > TRACK_END ? 0 : z + RUN_SPEED * STEP; }
};

class ContactCounter : public Component {
public:
    int64_t enters = 0, stays = 0, begins = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnCollisionBegin(const Collision&) override { ++begins; }
};

void BM_PhysicsStep_Engine(benchmark::State& state)
{
    // The settings are shared, and other benchmarks load project.json into them; the reset keeps
    // this figure independent of what ran before.
    ProjectSettings::Get().ResetToDefaults();
    BenchScene scene;
    // Declared before the engine, so it is destroyed after the engine and its colliders.
    PhysicsWorld world;
    Engine engine;
    auto box = [&](const Placement& p, bool trigger) -> BoxCollider& {
        SceneObject& object = engine.CreateObject("box");
        object.transform().SetPosition(p.position);
        auto& collider = object.AddComponent<BoxCollider>();
        collider.size = p.size;
        collider.isTrigger = trigger;
        return collider;
    };
    for (auto& p : scene.floor)
        box(p, false);
    for (auto& p : scene.triggers)
        box(p, true);
    std::vector<Transform*> movers;
    for (auto& p : scene.movers) {
        auto& collider = box(p, false);
        collider.sceneObject().AddComponent<Rigidbody>().isKinematic = true;
        movers.push_back(&collider.transform());
    }
    auto& runner = box(scene.runner, false);
    runner.sceneObject().AddComponent<Rigidbody>().constraints = RigidbodyConstraints::FreezeRotation;
    auto& counter = runner.sceneObject().AddComponent<ContactCounter>();
    Transform& runnerTransform = runner.transform();

    int64_t n = 0;
    auto step = [&] {
        for (size_t k = 0; k < movers.size(); ++k)
            movers[k]->SetPosition(scene.MoverAt(k, n));
        // Only z is changed; x and y keep what the last step gave, so gravity and the floor still
        // set the height.
        Vec3 p = runnerTransform.position();
        runnerTransform.SetPosition({ p.x, p.y, BenchScene::NextZ(p.z) });
        world.Simulate(STEP);
        ++n;
    };
    for (int i = 0; i < 50; ++i) // settle
        step();
    for (auto _ : state)
        step();
    if (counter.enters == 0 || counter.stays == 0)
        state.SkipWithError("the runner never passed a trigger");
    // Both counts include the settling steps, so the ratio is consistent.
    state.counters["stays_per_step"] = double(counter.stays) / double(n);
}
BENCHMARK(BM_PhysicsStep_Engine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BareBullet(benchmark::State& state)
{
    BenchScene scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bounds are refreshed for active objects only, so sleeping tiles and triggers are passed
    // over.
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_erp2 = 0.8f;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto at = [](Vec3 p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); };
    auto body = [&](const Placement& p, float mass) -> btRigidBody& {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a Bullet body static; its inertia stays zero.
        if (mass > 0)
            shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform = at(p.position);
        auto rb = std::make_unique<btRigidBody>(info);
        btRigidBody& ref = *rb;
        objects.push_back(std::move(rb));
        return ref;
    };
    for (auto& p : scene.floor)
        world.addRigidBody(&body(p, 0));
    for (auto& p : scene.triggers) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
        auto trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(shapes.back().get());
        trigger->setWorldTransform(at(p.position));
        trigger->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger->setActivationState(ISLAND_SLEEPING);
        // The XOR clears two bits from the full mask, so triggers are not paired with static
        // bodies or with each other.
        world.addCollisionObject(trigger.get(), btBroadphaseProxy::SensorTrigger,
            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ btBroadphaseProxy::SensorTrigger);
        objects.push_back(std::move(trigger));
    }
    std::vector<btRigidBody*> movers;
    for (auto& p : scene.movers) {
        btRigidBody& mover = body(p, 0);
        mover.setCollisionFlags(mover.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Set before adding: Bullet puts static-flagged bodies to sleep as they are added but
        // leaves this state alone. A sleeping mover's bounds would not follow it.
        mover.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&mover);
        movers.push_back(&mover);
    }
    btRigidBody& runner = body(scene.runner, 1);
    runner.setAngularFactor(0);
    world.addRigidBody(&runner);

    int64_t n = 0;
    auto step = [&] {
        for (size_t k = 0; k < movers.size(); ++k)
            movers[k]->setWorldTransform(at(scene.MoverAt(k, n)));
        btTransform pose = runner.getWorldTransform();
        pose.getOrigin().setZ(BenchScene::NextZ(pose.getOrigin().z()));
        runner.setWorldTransform(pose);
        runner.setInterpolationWorldTransform(pose);
        // Writing a pose does not wake a body, and a sleeping runner would not be simulated.
        runner.activate(true);
        // With 0 substeps Bullet takes one step of exactly the given length, without accumulating
        // time.
        world.stepSimulation(STEP, 0, STEP);
        ++n;
    };
    // The same 50 steps as the engine's version, so timing starts at the same step number.
    for (int i = 0; i < 50; ++i)
        step();
    for (auto _ : state)
        step();

    // The bodies and shapes are declared after the world and so die first; they must leave it
    // while alive. Going backwards matters because a removal shortens the array and moves its last
    // entry into the gap.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

} // namespace
