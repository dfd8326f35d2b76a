#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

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
    for (const Transform* t = &start; t; t = t->parent())
        if (auto it = s.bodyOnObject.find(&t->sceneObject()); it != s.bodyOnObject.end() && !it->second->dead)
            return it->second;
    return nullptr;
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
    assert(!g_current && "only one PhysicsWorld at a time");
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
    for (ColliderRecord* r : s.colliderList) {
        if (r->object && r->object->getBroadphaseHandle())
            s.world.removeCollisionObject(r->object.get());
        if (r->ref)
            r->collider->attachedBody_ = nullptr;
    }
    for (BodyRecord* b : s.bodyList) {
        if (b->inWorld)
            s.world.removeRigidBody(b->body.get());
        if (b->ref) {
            if (b->body)
                b->rigidbody->pendingVelocity_ = FromBt(b->body->getLinearVelocity());
            b->rigidbody->record_ = nullptr;
        }
    }
    g_current = nullptr;
}

PhysicsWorld& PhysicsWorld::Current()
{
    assert(g_current && "no PhysicsWorld exists");
    return *g_current;
}

bool PhysicsWorld::HasCurrent() { return g_current != nullptr; }

void PhysicsWorld::SetGravity(Vec3 gravity)
{
    gravity_ = gravity;
    state_->world.setGravity(ToBt(gravity));
    state_->driver.SetGravity(gravity);
    for (BodyRecord* b : state_->bodyList)
        b->useGravity = !b->rigidbody->useGravity; // reapplied at the next step
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider& collider) { state_->pendingColliders.push_back(&collider); }
void PhysicsWorld::AddBody(Rigidbody& body) { state_->pendingBodies.push_back(&body); }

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

// The record of `key` if it is live; while notifications are being sent it is
// only marked dead (and queued), so nothing changes under them.
template<typename Map>
auto TakeForRemoval(PhysicsWorld::State& s, Map& records, typename Map::key_type key,
    std::vector<typename Map::key_type>& dead) -> decltype(records.begin()->second.get())
{
    auto it = records.find(key);
    if (it == records.end() || it->second->dead)
        return nullptr;
    if (!s.dispatching)
        return it->second.get();
    it->second->dead = true;
    dead.push_back(key);
    return nullptr;
}

} // namespace

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    if (auto* r = TakeForRemoval(*state_, state_->colliders, &collider, state_->deadColliders))
        DropCollider(*r);
}

void PhysicsWorld::RemoveBody(Rigidbody& rigidbody)
{
    if (auto* b = TakeForRemoval(*state_, state_->bodies, &rigidbody, state_->deadBodies))
        DropBody(*b);
}

void PhysicsWorld::DropCollider(ColliderRecord& r)
{
    State& s = *state_;
    RemoveOwnObject(s, r);
    if (r.body && r.body->inWorld && !r.trigger) {
        // The body's shape refers to this collider's; keep Bullet away from it
        // until the body is rebuilt.
        s.world.removeRigidBody(r.body->body.get());
        r.body->inWorld = false;
    }
    if (r.body) {
        EraseValue(r.body->solids, &r);
        EraseValue(r.body->triggers, &r);
        r.body->shapeDirty = true;
    }
    if (r.ref)
        r.collider->attachedBody_ = nullptr;
    EraseValue(s.colliderList, &r);
    if (auto it = s.collidersOnObject.find(r.owner); it != s.collidersOnObject.end()) {
        EraseValue(it->second, &r);
        if (it->second.empty())
            s.collidersOnObject.erase(it);
    }
    s.colliders.erase(r.collider); // destroys r
}

void PhysicsWorld::DropBody(BodyRecord& b)
{
    State& s = *state_;
    // Its colliders go back to waiting: they become static, or join a body
    // further up.
    std::vector<ColliderRecord*> members = b.solids;
    members.insert(members.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderRecord* r : members) {
        if (r->ref && !r->dead)
            s.pendingColliders.push_back(r->ref);
        r->body = nullptr;
        DropCollider(*r);
    }
    if (b.inWorld)
        s.world.removeRigidBody(b.body.get());
    if (b.ref) {
        if (b.body)
            b.rigidbody->pendingVelocity_ = FromBt(b.body->getLinearVelocity());
        b.rigidbody->record_ = nullptr;
    }
    EraseValue(s.bodyList, &b);
    if (auto it = s.bodyOnObject.find(b.owner); it != s.bodyOnObject.end() && it->second == &b)
        s.bodyOnObject.erase(it);
    s.bodies.erase(b.rigidbody); // destroys b
}

void PhysicsWorld::FlushChanges()
{
    State& s = *state_;
    if (s.dispatching)
        return;
    // Deaths first: a new component may sit at a dead one's address.
    for (const Rigidbody* key : std::exchange(s.deadBodies, {}))
        if (auto it = s.bodies.find(key); it != s.bodies.end() && it->second->dead)
            DropBody(*it->second);
    for (const Collider* key : std::exchange(s.deadColliders, {}))
        if (auto it = s.colliders.find(key); it != s.colliders.end() && it->second->dead)
            DropCollider(*it->second);

    for (auto& body : std::exchange(s.pendingBodies, {}))
        if (body && body->isActiveAndEnabled() && !body->record_)
            TakeInBody(*body);
    for (auto& collider : std::exchange(s.pendingColliders, {}))
        if (collider && collider->isActiveAndEnabled() && !s.colliders.count(collider.get()))
            TakeInCollider(*collider);
    for (BodyRecord* b : s.bodyList)
        if (b->shapeDirty)
            s.driver.Rebuild(*b);
}

void PhysicsWorld::TakeInBody(Rigidbody& rigidbody)
{
    State& s = *state_;
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord& b = *owned;
    b.rigidbody = &rigidbody;
    b.ref = &rigidbody;
    b.tag.body = &b;
    b.position = rigidbody.transform().position();
    b.rotation = rigidbody.transform().rotation();
    b.owner = &rigidbody.sceneObject();
    s.bodyOnObject.emplace(b.owner, &b);
    s.bodies[&rigidbody] = std::move(owned);
    s.bodyList.push_back(&b);
    rigidbody.record_ = &b;

    // Colliders below that belonged elsewhere (static, or a body further up)
    // now belong to this body.
    std::vector<Collider*> below;
    rigidbody.sceneObject().GetComponentsInChildren(below);
    for (Collider* c : below) {
        auto it = s.colliders.find(c);
        if (it == s.colliders.end() || it->second->dead || NearestBody(s, c->transform()) != &b)
            continue;
        DropCollider(*it->second);
        s.pendingColliders.push_back(c);
    }
}

void PhysicsWorld::TakeInCollider(Collider& collider)
{
    State& s = *state_;
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *owned;
    r.collider = &collider;
    r.ref = &collider;
    r.serial = s.nextSerial++;
    r.tag.collider = &r;
    r.body = NearestBody(s, collider.transform());
    r.trigger = collider.isTrigger;
    r.layer = collider.sceneObject().layer();
    r.shape = collider.Shape();
    r.scale = collider.transform().lossyScale();
    r.btShape = physics::BuildShape(r.shape, r.scale);
    r.owner = &collider.sceneObject();
    s.collidersOnObject[r.owner].push_back(&r);
    s.colliders[&collider] = std::move(owned);
    s.colliderList.push_back(&r);
    collider.transform().SetWatched(true);
    collider.attachedBody_ = r.body ? r.body->rigidbody : nullptr;

    if (r.body && !r.trigger) {
        r.body->solids.push_back(&r);
        r.body->shapeDirty = true;
        return;
    }
    r.tag.trigger = r.trigger;
    r.tag.body = r.body;
    r.tag.motion = r.body ? (r.body->kinematic ? Motion::Kinematic : Motion::Dynamic) : Motion::Static;
    r.position = collider.transform().position();
    r.rotation = collider.transform().rotation();
    if (r.body)
        r.body->triggers.push_back(&r);
    AddOwnObject(s, r);
}

// Returns false when the collider must be taken in afresh (its trigger flag
// changed).
bool PhysicsWorld::SyncCollider(ColliderRecord& r)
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

    if (r.body && !r.trigger) {
        // A solid part of a body: its place relative to the body is baked
        // into the body's shape.
        const Transform& bodyTransform = r.body->rigidbody->transform();
        if (&t != &bodyTransform) {
            const Quat toBody = glm::inverse(bodyTransform.rotation());
            const Vec3 position = toBody * (t.position() - bodyTransform.position());
            const Quat rotation = toBody * t.rotation();
            if (position != r.position || rotation != r.rotation)
                r.body->shapeDirty = true;
        }
        if (reshape) {
            r.body->shapeDirty = true;
            if (r.body->inWorld) { // its old shape is gone
                s.world.removeRigidBody(r.body->body.get());
                r.body->inWorld = false;
            }
        }
        r.layer = layer;
        return true;
    }

    if (r.body)
        r.tag.motion = r.body->tag.motion;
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
    std::vector<Ref<Collider>> retake;
    Transform::TakeChanged(s.changed);
    for (Transform* t : s.changed) {
        auto found = s.collidersOnObject.find(&t->sceneObject());
        if (found == s.collidersOnObject.end())
            continue;
        for (ColliderRecord* r : found->second) {
            if (r->dead || !r->ref)
                continue;
            // A new parent may have put it under another body, or none.
            if (NearestBody(s, *t) != r->body)
                retake.push_back(r->ref);
            else if ((!r->body || r->trigger) && !SyncCollider(*r))
                retake.push_back(r->ref);
        }
    }
    for (BodyRecord* b : s.bodyList)
        for (ColliderRecord* r : b->solids)
            if (!SyncCollider(*r))
                retake.push_back(r->ref);
    if (!retake.empty()) {
        for (auto& c : retake)
            if (auto it = s.colliders.find(c.get()); c && it != s.colliders.end())
                DropCollider(*it->second);
        s.pendingColliders.insert(s.pendingColliders.end(), retake.begin(), retake.end());
        FlushChanges();
    }
    for (BodyRecord* b : s.bodyList)
        s.driver.Sync(*b, dt);

    s.world.stepSimulation(dt, 0, dt);

    for (BodyRecord* b : s.bodyList)
        s.driver.WriteBack(*b);
    const auto& contacts = s.contacts.Update(s.dispatcher);
    s.dispatching = true;
    s.notifier.Deliver(contacts);
    s.dispatching = false;
    FlushChanges();
}

} // namespace tk
