#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorldState.h"

namespace tk {

using physics::BodyRecord;
using physics::ColliderRecord;
using physics::FromBt;
using physics::MakeTransform;
using physics::WorldPose;
using physics::WorldScale;
using physics::FilterGroup;
using physics::FilterMask;
using physics::Motion;
using physics::ObjectTag;
using physics::ToBt;

namespace {

PhysicsWorld* g_current = nullptr;

// The record of the nearest simulated body at or above `t`.
BodyRecord* NearestBody(const PhysicsWorld::State& s, const Transform& start)
{
    for (const Transform* t = &start; t; t = t->parent()) {
        auto it = s.bodyOnObject.find(&t->sceneObject());
        if (it == s.bodyOnObject.end())
            continue;
        if (BodyRecord* b = s.records.bodies.Find(it->second); b && !b->dead)
            return b;
    }
    return nullptr;
}

// Bodies whose solids changed are rebuilt at the next flush (or step).
void MarkShapeDirty(PhysicsWorld::State& s, BodyRecord& b)
{
    b.shapeDirty = true;
    s.shapesDirty = true;
}

template<typename T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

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
    for (ColliderId id : s.colliderList)
        if (ColliderRecord* r = s.records.colliders.Find(id); r && r->object && r->object->getBroadphaseHandle())
            s.world.removeCollisionObject(r->object.get());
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

void RemoveOwnObject(PhysicsWorld::State& s, ColliderRecord& r)
{
    if (r.object && r.object->getBroadphaseHandle())
        s.world.removeCollisionObject(r.object.get());
}

void AddOwnObject(PhysicsWorld::State& s, ColliderRecord& r)
{
    if (!r.btShape)
        return;
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(&r.tag);
    }
    r.object->setCollisionShape(r.btShape.get());
    int flags = r.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (r.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers on a body move with it every step; static colliders rest until
    // their transform moves.
    flags |= r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    r.object->setCollisionFlags(flags);
    r.object->forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    Vec3 offset = r.rotation * (r.shape.center * r.scale);
    r.object->setWorldTransform(MakeTransform(r.position + offset, r.rotation));
    s.world.addCollisionObject(r.object.get(), FilterGroup(r.layer), FilterMask(r.layer));
}

} // namespace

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
        DropCollider(*r);
}

void PhysicsWorld::RemoveBody(BodyId id)
{
    if (auto* b = TakeForRemoval(*state_, state_->records.bodies, id, state_->deadBodies))
        DropBody(*b);
}

// Takes the collider out of the simulation; its record waits to be taken in
// again, under the same id.
void PhysicsWorld::DetachCollider(ColliderRecord& r)
{
    State& s = *state_;
    if (!r.simulated)
        return;
    RemoveOwnObject(s, r);
    if (BodyRecord* body = s.records.bodies.Find(r.body)) {
        if (body->inWorld && !r.trigger) {
            // The body's shape refers to this collider's; keep Bullet away
            // from it until the body is rebuilt.
            s.world.removeRigidBody(body->body.get());
            body->inWorld = false;
        }
        EraseValue(body->solids, r.id);
        EraseValue(body->triggers, r.id);
        MarkShapeDirty(s, *body);
    }
    EraseValue(s.colliderList, r.id);
    if (auto it = s.collidersOnObject.find(r.owner); it != s.collidersOnObject.end()) {
        EraseValue(it->second, r.id);
        if (it->second.empty())
            s.collidersOnObject.erase(it);
    }
    ColliderRecord waiting;
    waiting.id = r.id;
    waiting.collider = r.collider;
    waiting.ref = std::move(r.ref);
    waiting.dead = r.dead;
    r = std::move(waiting);
}

void PhysicsWorld::DropCollider(ColliderRecord& r)
{
    DetachCollider(r);
    state_->records.colliders.Remove(r.id); // destroys r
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
            DetachCollider(*r);
            s.pendingColliders.push_back(id);
        } else {
            DropCollider(*r);
        }
    }
    if (b.inWorld)
        s.world.removeRigidBody(b.body.get());
    EraseValue(s.bodyList, b.id);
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
            DropCollider(*r);

    for (BodyId id : std::exchange(s.pendingBodies, {}))
        if (BodyRecord* b = s.records.bodies.Find(id); b && !b->simulated && b->ref && b->ref->isActiveAndEnabled())
            TakeInBody(*b);
    for (ColliderId id : std::exchange(s.pendingColliders, {}))
        if (ColliderRecord* r = s.records.colliders.Find(id);
            r && !r->simulated && r->ref && r->ref->isActiveAndEnabled())
            TakeInCollider(*r);
    if (std::exchange(s.shapesDirty, false))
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
    MarkShapeDirty(s, b);

    // Colliders below that belonged elsewhere (static, or a body further up)
    // now belong to this body.
    std::vector<Collider*> below;
    rigidbody.sceneObject().GetComponentsInChildren(below);
    for (Collider* c : below) {
        ColliderRecord* r = s.records.colliders.Find(c->physicsId());
        if (!r || !r->simulated || r->dead || NearestBody(s, c->transform()) != &b)
            continue;
        DetachCollider(*r);
        s.pendingColliders.push_back(r->id);
    }
}

void PhysicsWorld::TakeInCollider(ColliderRecord& r)
{
    State& s = *state_;
    Collider& collider = *r.collider;
    BodyRecord* body = NearestBody(s, collider.transform());
    r.simulated = true;
    r.serial = s.nextSerial++;
    r.tag.collider = r.id;
    r.body = body ? body->id : BodyId {};
    r.trigger = collider.isTrigger;
    r.layer = collider.sceneObject().layer();
    r.shape = collider.Shape();
    r.scale = collider.transform().lossyScale();
    r.btShape = physics::BuildShape(r.shape, r.scale);
    r.owner = &collider.sceneObject();
    s.collidersOnObject[r.owner].push_back(r.id);
    s.colliderList.push_back(r.id);
    collider.transform().SetWatched(true);

    if (body && !r.trigger) {
        body->solids.push_back(r.id);
        MarkShapeDirty(s, *body);
        return;
    }
    r.tag.trigger = r.trigger;
    r.tag.body = r.body;
    r.tag.motion = body ? (body->kinematic ? Motion::Kinematic : Motion::Dynamic) : Motion::Static;
    r.position = collider.transform().position();
    r.rotation = collider.transform().rotation();
    if (body)
        body->triggers.push_back(r.id);
    AddOwnObject(s, r);
}

// `body` is the record the collider belongs to, null for a static one.
// Returns false when the collider must be taken in afresh (its trigger flag
// changed).
bool PhysicsWorld::SyncCollider(ColliderRecord& r, BodyRecord* body)
{
    State& s = *state_;
    Collider& c = *r.collider;
    const Transform& t = c.transform();
    if (c.isTrigger != r.trigger)
        return false;
    const Vec3 scale = WorldScale(t);
    const bool reshape = !c.SameShape(r.shape) || scale != r.scale;
    // The old shape lives until Bullet has let go of it below.
    std::unique_ptr<btCollisionShape> oldShape;
    if (reshape) {
        r.shape = c.Shape();
        r.scale = scale;
        oldShape = std::exchange(r.btShape, physics::BuildShape(r.shape, scale));
    }
    const int layer = c.sceneObject().layer();

    if (body && !r.trigger) {
        // A solid part of a body: its place relative to the body is baked
        // into the body's shape.
        const Transform& bodyTransform = body->rigidbody->transform();
        if (&t != &bodyTransform) {
            const Quat toBody = glm::inverse(bodyTransform.rotation());
            const Vec3 position = toBody * (t.position() - bodyTransform.position());
            const Quat rotation = toBody * t.rotation();
            if (position != r.position || rotation != r.rotation)
                MarkShapeDirty(s, *body);
        }
        if (reshape) {
            MarkShapeDirty(s, *body);
            if (body->inWorld) { // its old shape is gone
                s.world.removeRigidBody(body->body.get());
                body->inWorld = false;
            }
        }
        r.layer = layer;
        return true;
    }

    if (body)
        r.tag.motion = body->tag.motion;
    Vec3 position;
    Quat rotation;
    WorldPose(t, position, rotation);
    if (reshape || layer != r.layer) {
        RemoveOwnObject(s, r);
        r.layer = layer;
        r.position = position;
        r.rotation = rotation;
        AddOwnObject(s, r);
    } else if (position != r.position || rotation != r.rotation) {
        r.position = position;
        r.rotation = rotation;
        if (r.object) {
            Vec3 offset = rotation * (r.shape.center * r.scale);
            r.object->setWorldTransform(MakeTransform(position + offset, rotation));
            s.world.updateSingleAabb(r.object.get());
        }
    }
    return true;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Simulate(float dt)
{
    State& s = *state_;
    FlushChanges();
    // Static colliders and triggers are looked at only when their transform
    // (or an ancestor's) was written; a body's solids every step.
    std::vector<ColliderId> retake;
    Transform::TakeChanged(s.changed);
    for (Transform* t : s.changed) {
        auto found = s.collidersOnObject.find(&t->sceneObject());
        if (found == s.collidersOnObject.end())
            continue;
        for (ColliderId id : found->second) {
            ColliderRecord& r = *s.records.colliders.Find(id);
            if (r.dead || !r.ref)
                continue;
            // A new parent may have put it under another body, or none.
            BodyRecord* nearest = NearestBody(s, *t);
            if ((nearest ? nearest->id : BodyId {}) != r.body)
                retake.push_back(id);
            else if ((!nearest || r.trigger) && !SyncCollider(r, nearest))
                retake.push_back(id);
        }
    }
    // The bodies of this step: none joins or goes before the notifications
    // (a retake below moves colliders only).
    std::vector<BodyRecord*>& bodies = s.stepBodies;
    bodies.clear();
    for (BodyId id : s.bodyList)
        bodies.push_back(s.records.bodies.Find(id));
    for (BodyRecord* b : bodies)
        for (ColliderId solid : b->solids)
            if (!SyncCollider(*s.records.colliders.Find(solid), b))
                retake.push_back(solid);
    if (!retake.empty()) {
        for (ColliderId id : retake)
            if (ColliderRecord* r = s.records.colliders.Find(id))
                DetachCollider(*r);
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
