/*
 * Keeps Bullet's rigid bodies and the game's Rigidbody components and transforms in step with each
 * other. Sync prepares a body for a physics step: it calls Rebuild if the shape changed, Apply for
 * changed settings, and then passes on any move made by game code, through MoveKinematic for
 * kinematic bodies. WriteBack carries the simulated pose back to the transform afterwards. Both
 * sides rely on the BodyRecord, which holds the values last applied, so a difference from it means
 * a change to pass on.
 */
#include "platform/physics/BodyDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace tk::physics {

namespace {

// A kinematic body still for longer than this has stopped; its next motion
// starts from rest.
constexpr double MAX_KINEMATIC_GAP = 0.25;

// Bullet damping is the fraction of velocity lost per second; ours divides by
// (1 + drag * dt) each step.
float DampingFor(float drag, float dt)
{
    if (drag <= 0 || dt <= 0)
        return 0;
    // Bullet multiplies velocity by (1 - d)^dt each step; setting that equal to 1 / (1 + drag *
    // dt) and solving for d gives this. With drag 1 and dt 0.02, d is 1 - 1.02^-50, about 0.63,
    // and one step then keeps 1 / 1.02 of the velocity.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

} // namespace

// Works out each solid collider's pose relative to the body, chooses one Bullet shape for them all
// and gives it to the body, which is created on the first call and kept afterwards. The closing
// Apply puts the body back into the world.
void BodyDriver::Rebuild(BodyRecord& b)
{
    const Transform& bodyTransform = b.rigidbody->transform();
    const Vec3 bodyPosition = bodyTransform.position();
    const Quat bodyRotation = bodyTransform.rotation();
    const Quat toBody = glm::inverse(bodyRotation);

    b.shapes.clear();
    shapes_.clear();
    for (ColliderId id : b.solids) {
        ColliderRecord& r = *records_.colliders.Find(id);
        const Transform& t = r.collider->transform();
        // A collider on the body's own transform gets exact zero and identity, not a rounded
        // result, because the test for a plain shape below compares exactly.
        r.position = &t == &bodyTransform ? Vec3(0) : toBody * (t.position() - bodyPosition);
        r.rotation = &t == &bodyTransform ? Quat(1, 0, 0, 0) : toBody * t.rotation();
        if (r.btShape) {
            b.shapes.push_back(id);
            shapes_.push_back(&r);
        }
    }

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    // A single shape sitting exactly at the body's origin is used directly, without a compound
    // around it.
    const bool plain = shapes_.size() == 1 && shapes_[0]->position == Vec3(0)
        && shapes_[0]->rotation == Quat(1, 0, 0, 0) && shapes_[0]->shape.center == Vec3(0);
    if (shapes_.empty()) {
        // A body of triggers only still needs a shape; it pairs with nothing.
        if (!b.placeholder)
            b.placeholder = std::make_unique<btSphereShape>(0.01f);
        shape = b.placeholder.get();
    } else if (plain) {
        shape = shapes_[0]->btShape.get();
    } else {
        // The first argument turns on a bounding-box tree over the children, here from nine shapes
        // up.
        compound = std::make_unique<btCompoundShape>(shapes_.size() > 8, static_cast<int>(shapes_.size()));
        for (const ColliderRecord* r : shapes_) {
            // The centre is scaled and turned in the collider's own space before the collider's
            // position is added. With centre (0, 1, 0), scale 2, no rotation and position (3, 0,
            // 0), the child lands at (3, 2, 0).
            Vec3 offset = r->position + r->rotation * (r->shape.center * r->scale);
            compound->addChildShape(MakeTransform(offset, r->rotation), r->btShape.get());
        }
        shape = compound.get();
    }

    // Removed while it still has the old shape, so the contacts and pairs made with that shape go
    // too.
    if (b.inWorld) {
        world_.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (!b.body) {
        const Vec3 startVelocity = b.rigidbody->Velocity();
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        btTransform pose = MakeTransform(bodyPosition, bodyRotation);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        // Until now the Rigidbody kept its velocity itself.
        b.body->setLinearVelocity(ToBt(startVelocity));
        b.position = bodyPosition;
        b.rotation = bodyRotation;
    } else {
        b.body->setCollisionShape(shape);
    }
    // Frees the previous compound, so it must come after the body has been switched to the new
    // shape.
    b.compound = std::move(compound);
    b.massDirty = true; // the inertia depends on the shape
    b.shapeDirty = false;
    Apply(b, Time::fixedDeltaTime());
}

void BodyDriver::Apply(BodyRecord& b, float dt)
{
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic;
    // Bullet takes a mass of zero to mean an immovable body, so a dynamic one is kept just above
    // it.
    const float mass = std::max(rb.mass, 1e-4f);
    const int layer = rb.sceneObject().layer();
    // Bullet fixes the collision group and mask when a body is added, so a new layer means
    // removing and adding it again.
    const bool readd = !b.inWorld || kinematic != b.kinematic || layer != b.layer;
    if (readd && b.inWorld) {
        world_.removeRigidBody(&body);
        b.inWorld = false;
    }
    if (readd || b.massDirty || mass != b.mass) {
        const int motionFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // Must follow setMassProps, which marks a body of zero mass as static.
            body.setCollisionFlags((body.getCollisionFlags() & ~motionFlags) | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body must not fall asleep, since game code may move it at any time.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~motionFlags);
            // The forced call is needed here: setActivationState does not take a body out of
            // DISABLE_DEACTIVATION.
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        body.updateInertiaTensor();
        b.kinematic = kinematic;
        b.mass = mass;
        b.massDirty = false;
        b.gravityDirty = true; // the stored gravity scales with the mass
    }
    b.tag.motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
    if (readd) {
        b.layer = layer;
        // With no solid shape the group and mask are zero: the body still moves but collides with
        // nothing.
        const bool pairs = !b.shapes.empty();
        world_.addRigidBody(&body, pairs ? FilterGroup(layer) : 0, pairs ? FilterMask(layer) : 0);
        b.inWorld = true;
        b.gravityDirty = true; // adding resets it
    }
    if (b.gravityDirty || rb.useGravity != b.useGravity) {
        // Keeps the world from putting its own gravity on this body, which would undo a useGravity
        // of false.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
        b.useGravity = rb.useGravity;
        b.gravityDirty = false;
        body.activate(true);
    }
    // A factor of 0 blocks an axis and 1 leaves it free, so freezing only position X gives (0, 1,
    // 1).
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
    // The step length is compared as well, because DampingFor's result depends on it.
    if (b.dampingDirty || rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
        body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingStep = dt;
        b.dampingDirty = false;
    }
}

void BodyDriver::Sync(BodyRecord& b, float dt)
{
    if (b.shapeDirty || !b.inWorld)
        Rebuild(b);
    Apply(b, dt);
    btRigidBody& body = *b.body;
    Vec3 position;
    Quat rotation;
    WorldPose(b.rigidbody->transform(), position, rotation);
    // The record holds the pose last exchanged with the transform, so a difference means that
    // something else moved it.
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
    // Stored only now, because MoveKinematic measures the motion from the old values.
    b.position = position;
    b.rotation = rotation;
    b.velocityBeforeStep = FromBt(body.getLinearVelocity());
    // The acceleration lasts for one step and is then cleared; a kinematic body drops it unused.
    if (b.acceleration != Vec3(0)) {
        if (!b.kinematic) {
            body.applyCentralForce(ToBt(b.acceleration * b.mass));
            body.activate(true);
        }
        b.acceleration = Vec3(0);
    }
}

void BodyDriver::MoveKinematic(BodyRecord& b, Vec3 position, Quat rotation, bool moved, float dt)
{
    // Game code moves kinematic bodies once per rendered frame, while a frame
    // holds zero, one or two physics steps. Its velocity is therefore the
    // motion over the time between the frames that moved it, held for every
    // step until a frame passes without motion; Bullet derives the velocity
    // from the previous pose, so that pose is set one step back along it.
    btRigidBody& body = *b.body;
    const double now = Time::timeExact();
    if (moved) {
        // A move of 0.1 between frames 1/60 s apart gives a velocity of 6, where dividing by a
        // step of 0.02 would give 5. The step length is used only for a first move, for no elapsed
        // time or after too long a gap.
        double elapsed = b.lastMoveTime ? now - *b.lastMoveTime : 0;
        if (!(elapsed > 0) || elapsed > MAX_KINEMATIC_GAP)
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
        // A further step at the same time value does not get here and keeps its velocity; a body
        // that has never moved does, as an empty lastMoveTime equals no time.
        b.kinematicVelocity = Vec3(0);
        b.kinematicSpin = Vec3(0);
    }
    // Starts as a copy so that the branch without spin keeps the rotation. At x = 5 with velocity
    // 6 and dt 0.02, the previous x is 4.88.
    btTransform previous = body.getWorldTransform();
    if (b.kinematicSpin != Vec3(0))
        btTransformUtil::integrateTransform(body.getWorldTransform(), ToBt(-b.kinematicVelocity), ToBt(-b.kinematicSpin), dt, previous);
    else
        previous.getOrigin() -= ToBt(b.kinematicVelocity * dt);
    body.setInterpolationWorldTransform(previous);
}

// Runs after a step. Kinematic bodies are skipped because their transform is what leads, and
// sleeping ones because their pose has not changed.
void BodyDriver::WriteBack(BodyRecord& b)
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
    // Set when a frozen axis has really drifted, so Bullet's pose and velocities are overwritten
    // only then.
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
    // The rotation is put back only when all three axes are frozen; with one or two frozen, just
    // the spin about them is removed.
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
    // Read back from the transform, not copied from the values set, so that any rounding inside it
    // does not look like a move by game code in the next Sync.
    b.position = t.position();
    b.rotation = t.rotation();
}

} // namespace tk::physics
