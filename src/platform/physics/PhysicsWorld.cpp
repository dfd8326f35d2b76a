#include "platform/physics/PhysicsWorld.h"

#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorldState.h"

namespace tk {

using physics::BodyRecord;
using physics::ColliderRecord;
using physics::FromBt;
using physics::ToBt;

namespace {

PhysicsWorld* g_current = nullptr;

} // namespace

// ---------------------------------------------------------------- lifetime

PhysicsWorld::PhysicsWorld()
    : state_(std::make_unique<State>())
{
    TK_ASSERT(!g_current, "only one PhysicsWorld at a time");
    g_current = this;
    state_->world.getPairCache()->setOverlapFilterCallback(&state_->filter);
    // Static objects never need their bounds refreshed unless they move, and
    // we refresh those ourselves.
    state_->world.setForceUpdateAllAabbs(false);
    state_->world.setGravity(ToBt(gravity_));
    state_->driver.SetGravity(gravity_);
    // The runner is moved by writing its position, straight into whatever
    // blocks it; resolve most of such a penetration in one step, so it is
    // pushed back out instead of sinking through.
    state_->world.getSolverInfo().m_erp2 = 0.8f;
}

PhysicsWorld::~PhysicsWorld()
{
    State& s = *state_;
    s.colliders.RemoveObjects();
    // Bodies still enabled keep their motion for a later world.
    for (const auto* ids : { &s.bodyList, &s.pendingBodies }) {
        for (BodyId id : std::vector<BodyId>(*ids)) {
            BodyRecord* b = s.records.bodies.Find(id);
            if (!b)
                continue;
            if (b->inWorld)
                s.world.removeRigidBody(b->body.get());
            ReleaseBody(*b);
        }
    }
    g_current = nullptr;
}

PhysicsWorld& PhysicsWorld::Current()
{
    TK_ASSERT(g_current, "no PhysicsWorld exists");
    return *g_current;
}

bool PhysicsWorld::HasCurrent() { return g_current != nullptr; }

void PhysicsWorld::SetGravity(Vec3 gravity)
{
    gravity_ = gravity;
    state_->world.setGravity(ToBt(gravity));
    state_->driver.SetGravity(gravity);
    for (BodyId id : state_->bodyList)
        state_->records.bodies.Find(id)->gravityDirty = true; // reapplied at the next step
}

// ---------------------------------------------------------------- registration

ColliderId PhysicsWorld::AddCollider(Collider& collider)
{
    auto [id, r] = state_->records.colliders.Add();
    r.id = id;
    r.collider = &collider;
    r.ref = &collider;
    state_->pendingColliders.push_back(id);
    return id;
}

BodyId PhysicsWorld::AddBody(Rigidbody& rigidbody)
{
    auto [id, b] = state_->records.bodies.Add();
    b.id = id;
    b.rigidbody = &rigidbody;
    b.ref = &rigidbody;
    state_->pendingBodies.push_back(id);
    return id;
}

Rigidbody* PhysicsWorld::AttachedBody(ColliderId id) const
{
    const ColliderRecord* r = state_->records.colliders.Find(id);
    const BodyRecord* b = r ? state_->records.bodies.Find(r->body) : nullptr;
    return b ? b->ref.get() : nullptr;
}

btRigidBody* PhysicsWorld::SimulatedBody(BodyId id) const
{
    const BodyRecord* b = state_->records.bodies.Find(id);
    return b ? b->body.get() : nullptr;
}

bool PhysicsWorld::AddAcceleration(BodyId id, Vec3 acceleration)
{
    BodyRecord* b = state_->records.bodies.Find(id);
    if (b)
        b->acceleration += acceleration;
    return b != nullptr;
}

namespace {

// The record of `id` if it is live; while notifications are being sent it is
// only marked dead (and queued), so nothing changes under them.
template<typename Record, typename Id>
Record* TakeForRemoval(PhysicsWorld::State& s, physics::RecordPool<Record, Id>& pool, Id id, std::vector<Id>& dead)
{
    Record* r = pool.Find(id);
    if (!r || r->dead)
        return nullptr;
    if (!s.dispatching)
        return r;
    r->dead = true;
    dead.push_back(id);
    return nullptr;
}

} // namespace

void PhysicsWorld::RemoveCollider(ColliderId id)
{
    if (auto* r = TakeForRemoval(*state_, state_->records.colliders, id, state_->deadColliders))
        state_->colliders.Drop(*r);
}

void PhysicsWorld::RemoveBody(BodyId id)
{
    if (auto* b = TakeForRemoval(*state_, state_->records.bodies, id, state_->deadBodies))
        DropBody(*b);
}

void PhysicsWorld::DropBody(BodyRecord& b)
{
    State& s = *state_;
    // Its colliders go back to waiting: they become static, or join a body
    // further up.
    std::vector<ColliderId> members = b.solids;
    members.insert(members.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderId id : members) {
        ColliderRecord* r = s.records.colliders.Find(id);
        if (!r)
            continue;
        r->body = {};
        if (r->ref && !r->dead) {
            s.colliders.Detach(*r);
            s.pendingColliders.push_back(id);
        } else {
            s.colliders.Drop(*r);
        }
    }
    if (b.inWorld)
        s.world.removeRigidBody(b.body.get());
    std::erase(s.bodyList, b.id);
    if (auto it = s.bodyOnObject.find(b.owner); it != s.bodyOnObject.end() && it->second == b.id)
        s.bodyOnObject.erase(it);
    ReleaseBody(b);
}

// Frees the record of a body out of the simulation; the Rigidbody, if it
// still exists, keeps the motion the simulation had not used up.
void PhysicsWorld::ReleaseBody(BodyRecord& b)
{
    Ref<Rigidbody> rigidbody = b.ref;
    const bool moving = b.body != nullptr;
    const Vec3 velocity = moving ? FromBt(b.body->getLinearVelocity()) : Vec3(0);
    const Vec3 acceleration = b.acceleration;
    state_->records.bodies.Remove(b.id); // destroys b; its id is stale from here
    if (!rigidbody)
        return;
    if (moving)
        rigidbody->SetVelocity(velocity);
    if (acceleration != Vec3(0))
        rigidbody->AddAcceleration(acceleration);
}

void PhysicsWorld::FlushChanges()
{
    State& s = *state_;
    if (s.dispatching)
        return;
    // Deaths first, so what they leave behind is settled before anything
    // joins. A dead collider may already have gone with its body.
    for (BodyId id : std::exchange(s.deadBodies, {}))
        if (BodyRecord* b = s.records.bodies.Find(id); b && b->dead)
            DropBody(*b);
    for (ColliderId id : std::exchange(s.deadColliders, {}))
        if (ColliderRecord* r = s.records.colliders.Find(id); r && r->dead)
            s.colliders.Drop(*r);

    for (BodyId id : std::exchange(s.pendingBodies, {}))
        if (BodyRecord* b = s.records.bodies.Find(id); b && !b->simulated && b->ref && b->ref->isActiveAndEnabled())
            TakeInBody(*b);
    for (ColliderId id : std::exchange(s.pendingColliders, {}))
        if (ColliderRecord* r = s.records.colliders.Find(id);
            r && !r->simulated && r->ref && r->ref->isActiveAndEnabled())
            s.colliders.TakeIn(*r);
    if (s.colliders.TakeShapesDirty())
        for (BodyId id : s.bodyList)
            if (BodyRecord* b = s.records.bodies.Find(id); b->shapeDirty)
                s.driver.Rebuild(*b);
}

void PhysicsWorld::TakeInBody(BodyRecord& b)
{
    State& s = *state_;
    Rigidbody& rigidbody = *b.rigidbody;
    b.simulated = true;
    b.tag.body = b.id;
    b.position = rigidbody.transform().position();
    b.rotation = rigidbody.transform().rotation();
    b.owner = &rigidbody.sceneObject();
    s.bodyOnObject.emplace(b.owner, b.id);
    s.bodyList.push_back(b.id);
    s.colliders.MarkShapeDirty(b);

    // Colliders below that belonged elsewhere (static, or a body further up)
    // now belong to this body.
    std::vector<Collider*> below;
    rigidbody.sceneObject().GetComponentsInChildren(below);
    for (Collider* c : below) {
        ColliderRecord* r = s.records.colliders.Find(c->physicsId());
        if (!r || !r->simulated || r->dead || s.colliders.NearestBody(c->transform()) != &b)
            continue;
        s.colliders.Detach(*r);
        s.pendingColliders.push_back(r->id);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Simulate(float dt)
{
    State& s = *state_;
    FlushChanges();
    // Static colliders and triggers are looked at only when their transform
    // (or an ancestor's) was written; a body's solids every step.
    std::vector<ColliderId> retake;
    s.colliders.SyncMoved(retake);
    // The bodies of this step: none joins or goes before the notifications
    // (a retake below moves colliders only).
    std::vector<BodyRecord*>& bodies = s.stepBodies;
    bodies.clear();
    for (BodyId id : s.bodyList)
        bodies.push_back(s.records.bodies.Find(id));
    s.colliders.SyncSolids(bodies, retake);
    if (!retake.empty()) {
        for (ColliderId id : retake)
            if (ColliderRecord* r = s.records.colliders.Find(id))
                s.colliders.Detach(*r);
        s.pendingColliders.insert(s.pendingColliders.end(), retake.begin(), retake.end());
        FlushChanges();
    }
    for (BodyRecord* b : bodies)
        s.driver.Sync(*b, dt);

    s.world.stepSimulation(dt, 0, dt);

    for (BodyRecord* b : bodies)
        s.driver.WriteBack(*b);
    const auto& contacts = s.contacts.Update(s.dispatcher, s.records);
    s.dispatching = true;
    s.notifier.Deliver(contacts);
    s.dispatching = false;
    FlushChanges();
}

} // namespace tk
