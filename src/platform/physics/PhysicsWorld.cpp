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
using physics::Motion;
using physics::ObjectTag;
using physics::ToBt;

namespace {

PhysicsWorld* g_current = nullptr;

// A kinematic body still for longer than this has stopped; its next motion
// starts from rest.
constexpr double MAX_KINEMATIC_GAP = 0.25;

int FilterGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }
int FilterMask(int layer) { return static_cast<int>(ProjectSettings::Get().CollisionMask(layer & 31).value); }

btTransform MakeTransform(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// The record of the nearest simulated body at or above `t`.
BodyRecord* NearestBody(const PhysicsWorld::State& s, const Transform& start)
{
    for (const Transform* t = &start; t; t = t->parent())
        if (auto it = s.bodyOnObject.find(&t->sceneObject()); it != s.bodyOnObject.end() && !it->second->dead)
            return it->second;
    return nullptr;
}

// Most colliders sit on root objects, whose world pose is their local one;
// this runs for every collider every step.
void WorldPose(const Transform& t, Vec3& position, Quat& rotation)
{
    if (t.parent()) {
        position = t.position();
        rotation = t.rotation();
    } else {
        position = t.localPosition();
        rotation = t.localRotation();
    }
}

Vec3 WorldScale(const Transform& t) { return t.parent() ? t.lossyScale() : t.localScale(); }

template<typename T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Bullet damping is the fraction of velocity lost per second; ours divides by
// (1 + drag * dt) each step.
float DampingFor(float drag, float dt)
{
    if (drag <= 0 || dt <= 0)
        return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b)
        return false;
    if (a->body && a->body == b->body)
        return false;
    if (a->trigger || b->trigger)
        return a->motion != Motion::Static || b->motion != Motion::Static;
    return a->motion == Motion::Dynamic || b->motion == Motion::Dynamic;
}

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
    // The runner is moved by writing its position, straight into whatever
    // blocks it; resolve most of such a penetration in one step, so it is
    // pushed back out instead of sinking through.
    state_->world.getSolverInfo().m_erp2 = 0.8f;
}

PhysicsWorld::~PhysicsWorld()
{
    State& s = *state_;
    for (ColliderRecord* r : s.colliderList) {
        if (r->object)
            s.world.removeCollisionObject(r->object.get());
        if (r->ref)
            r->collider->attachedBody_ = nullptr;
    }
    for (BodyRecord* b : s.bodyList) {
        if (b->inWorld)
            s.world.removeRigidBody(b->body.get());
        if (b->ref) {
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

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    State& s = *state_;
    auto it = s.colliders.find(&collider);
    if (it == s.colliders.end() || it->second->dead)
        return;
    if (s.dispatching) {
        it->second->dead = true;
        s.deadColliders.push_back(it->second.get());
        return;
    }
    DropCollider(*it->second);
}

void PhysicsWorld::RemoveBody(Rigidbody& rigidbody)
{
    State& s = *state_;
    auto it = s.bodies.find(&rigidbody);
    if (it == s.bodies.end() || it->second->dead)
        return;
    if (s.dispatching) {
        it->second->dead = true;
        s.deadBodies.push_back(it->second.get());
        return;
    }
    DropBody(*it->second);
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
    for (BodyRecord* b : std::exchange(s.deadBodies, {}))
        DropBody(*b);
    for (ColliderRecord* r : std::exchange(s.deadColliders, {}))
        if (s.colliders.count(r->collider) && s.colliders[r->collider].get() == r)
            DropCollider(*r);

    for (auto& body : std::exchange(s.pendingBodies, {}))
        if (body && body->isActiveAndEnabled() && !body->record_)
            TakeInBody(*body);
    for (auto& collider : std::exchange(s.pendingColliders, {}))
        if (collider && collider->isActiveAndEnabled() && !s.colliders.count(collider.get()))
            TakeInCollider(*collider);
    for (BodyRecord* b : s.bodyList)
        if (b->shapeDirty)
            RebuildBody(*b);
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

void PhysicsWorld::RebuildBody(BodyRecord& b)
{
    State& s = *state_;
    const Transform& bodyTransform = b.rigidbody->transform();
    const Vec3 bodyPosition = bodyTransform.position();
    const Quat bodyRotation = bodyTransform.rotation();
    const Quat toBody = glm::inverse(bodyRotation);

    b.shapes.clear();
    for (ColliderRecord* r : b.solids) {
        const Transform& t = r->collider->transform();
        r->position = &t == &bodyTransform ? Vec3(0) : toBody * (t.position() - bodyPosition);
        r->rotation = &t == &bodyTransform ? Quat(1, 0, 0, 0) : toBody * t.rotation();
        if (r->btShape)
            b.shapes.push_back(r);
    }

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    const bool plain = b.shapes.size() == 1 && b.shapes[0]->position == Vec3(0)
        && b.shapes[0]->rotation == Quat(1, 0, 0, 0) && b.shapes[0]->shape.center == Vec3(0);
    if (b.shapes.empty()) {
        // A body of triggers only still needs a shape; it pairs with nothing.
        if (!b.placeholder)
            b.placeholder = std::make_unique<btSphereShape>(0.01f);
        shape = b.placeholder.get();
    } else if (plain) {
        shape = b.shapes[0]->btShape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(b.shapes.size() > 8, static_cast<int>(b.shapes.size()));
        for (ColliderRecord* r : b.shapes) {
            Vec3 offset = r->position + r->rotation * (r->shape.center * r->scale);
            compound->addChildShape(MakeTransform(offset, r->rotation), r->btShape.get());
        }
        shape = compound.get();
    }

    if (b.inWorld) {
        s.world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        btTransform pose = MakeTransform(bodyPosition, bodyRotation);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.body->setLinearVelocity(ToBt(b.rigidbody->pendingVelocity_));
        b.position = bodyPosition;
        b.rotation = bodyRotation;
    } else {
        b.body->setCollisionShape(shape);
    }
    b.compound = std::move(compound);
    b.mass = -1; // the inertia depends on the shape
    b.shapeDirty = false;
    ApplySettings(b, Time::fixedDeltaTime());
}

void PhysicsWorld::ApplySettings(BodyRecord& b, float dt)
{
    State& s = *state_;
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic;
    const float mass = std::max(rb.mass, 1e-4f);
    const int layer = rb.sceneObject().layer();
    const bool readd = !b.inWorld || kinematic != b.kinematic || layer != b.layer;
    if (readd && b.inWorld) {
        s.world.removeRigidBody(&body);
        b.inWorld = false;
    }
    if (readd || mass != b.mass) {
        const int motionFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags((body.getCollisionFlags() & ~motionFlags) | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~motionFlags);
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        body.updateInertiaTensor();
        b.kinematic = kinematic;
        b.mass = mass;
        b.useGravity = !rb.useGravity; // the stored gravity scales with the mass
    }
    b.tag.motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
    if (readd) {
        b.layer = layer;
        const bool pairs = !b.shapes.empty();
        s.world.addRigidBody(&body, pairs ? FilterGroup(layer) : 0, pairs ? FilterMask(layer) : 0);
        b.inWorld = true;
        b.useGravity = !rb.useGravity; // adding resets it
    }
    if (rb.useGravity != b.useGravity) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
        b.useGravity = rb.useGravity;
        body.activate(true);
    }
    if (rb.constraints != b.constraints) {
        auto axes = [&](RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
            auto free = [&](RigidbodyConstraints a) { return HasAll(rb.constraints, a) ? 0.0f : 1.0f; };
            return btVector3(free(x), free(y), free(z));
        };
        using C = RigidbodyConstraints;
        body.setLinearFactor(axes(C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
        body.setAngularFactor(axes(C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
        b.constraints = rb.constraints;
        body.activate(true);
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
        body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingStep = dt;
    }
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

void PhysicsWorld::SyncBody(BodyRecord& b, float dt)
{
    if (b.shapeDirty || !b.inWorld)
        RebuildBody(b);
    ApplySettings(b, dt);
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    Vec3 position;
    Quat rotation;
    WorldPose(rb.transform(), position, rotation);
    const bool moved = position != b.position || rotation != b.rotation;
    if (b.kinematic) {
        MoveKinematic(b, position, rotation, moved, dt);
    } else if (moved) {
        // Placed there, keeping its velocity.
        btTransform pose = MakeTransform(position, rotation);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
    }
    b.position = position;
    b.rotation = rotation;
    b.velocityBeforeStep = FromBt(body.getLinearVelocity());
    if (rb.acceleration_ != Vec3(0)) {
        if (!b.kinematic) {
            body.applyCentralForce(ToBt(rb.acceleration_ * b.mass));
            body.activate(true);
        }
        rb.acceleration_ = Vec3(0);
    }
}

void PhysicsWorld::MoveKinematic(BodyRecord& b, Vec3 position, Quat rotation, bool moved, float dt)
{
    // Game code moves kinematic bodies once per rendered frame, while a frame
    // holds zero, one or two physics steps. Its velocity is therefore the
    // motion over the time between the frames that moved it, held for every
    // step until a frame passes without motion; Bullet derives the velocity
    // from the previous pose, so that pose is set one step back along it.
    btRigidBody& body = *b.body;
    const double now = Time::timeExact();
    if (moved) {
        double elapsed = now - b.lastMoveTime;
        if (b.lastMoveTime < 0 || !(elapsed > 0) || elapsed > MAX_KINEMATIC_GAP)
            elapsed = dt;
        const float seconds = static_cast<float>(elapsed);
        b.kinematicVelocity = (position - b.position) / seconds;
        b.kinematicSpin = Vec3(0);
        btTransform& pose = body.getWorldTransform();
        pose.setOrigin(ToBt(position));
        if (rotation != b.rotation) {
            btVector3 axis;
            btScalar angle;
            btTransformUtil::calculateDiffAxisAngleQuaternion(ToBt(b.rotation), ToBt(rotation), axis, angle);
            b.kinematicSpin = FromBt(axis) * (angle / seconds);
            pose.setRotation(ToBt(rotation));
        }
        b.lastMoveTime = now;
    } else if (now != b.lastMoveTime) {
        b.kinematicVelocity = Vec3(0);
        b.kinematicSpin = Vec3(0);
    }
    btTransform previous = body.getWorldTransform();
    if (b.kinematicSpin != Vec3(0))
        btTransformUtil::integrateTransform(body.getWorldTransform(), ToBt(-b.kinematicVelocity), ToBt(-b.kinematicSpin), dt, previous);
    else
        previous.getOrigin() -= ToBt(b.kinematicVelocity * dt);
    body.setInterpolationWorldTransform(previous);
}

void PhysicsWorld::WriteBack(BodyRecord& b)
{
    btRigidBody& body = *b.body;
    if (b.kinematic || !body.isActive())
        return;
    const btTransform& pose = body.getWorldTransform();
    Vec3 position = FromBt(pose.getOrigin());
    Quat rotation = FromBt(pose.getRotation());
    btVector3 velocity = body.getLinearVelocity();
    btVector3 spin = body.getAngularVelocity();

    // Bullet's axis factors only filter forces and impulses; contacts and
    // rounding still drift a frozen axis, so put it back exactly.
    using C = RigidbodyConstraints;
    const C c = b.constraints;
    bool held = false;
    const C positionAxes[3] = { C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ };
    const C rotationAxes[3] = { C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ };
    for (int i = 0; i < 3; ++i) {
        if (HasAll(c, positionAxes[i])) {
            held = held || position[i] != b.position[i] || velocity[i] != 0;
            position[i] = b.position[i];
            velocity[i] = 0;
        }
        if (HasAll(c, rotationAxes[i])) {
            held = held || spin[i] != 0;
            spin[i] = 0;
        }
    }
    if (HasAll(c, C::FreezeRotation)) {
        held = held || rotation != b.rotation;
        rotation = b.rotation;
    }
    if (held) {
        btTransform fixed = MakeTransform(position, rotation);
        body.setWorldTransform(fixed);
        body.setInterpolationWorldTransform(fixed);
        body.setLinearVelocity(velocity);
        body.setAngularVelocity(spin);
    }

    Transform& t = b.rigidbody->transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    b.position = t.position();
    b.rotation = t.rotation();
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
        SyncBody(*b, dt);

    s.world.stepSimulation(dt, 0, dt);

    for (BodyRecord* b : s.bodyList)
        WriteBack(*b);
    const auto& contacts = s.contacts.Update(s.dispatcher);
    s.dispatching = true;
    s.notifier.Deliver(contacts);
    s.dispatching = false;
    FlushChanges();
}

} // namespace tk
