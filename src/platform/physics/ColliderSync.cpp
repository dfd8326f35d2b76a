/*
 * Moves colliders between waiting and simulated, and keeps the simulated ones current. TakeIn only
 * lists a body's solid with its body and marks the shape dirty; static colliders and triggers go
 * on to AddOwnObject. SyncSolids covers the former and SyncMoved the latter, both through Sync,
 * which updates in place or asks for a retake. The order of steps follows one rule: Bullet must
 * let go of a shape before it is freed. TakeIn and Detach keep the object index, the arrival list
 * and the bodies' lists in agreement.
 */
#include "platform/physics/ColliderSync.h"

#include <utility>

#include "platform/core/SceneObject.h"

namespace tk::physics {

namespace {

// Where the collider's own object sits: its shape's center is offset from
// the transform.
btTransform ObjectPose(const ColliderRecord& r)
{
    // The scale comes before the rotation: centre (1, 0, 0) at scale 2, turned 90 degrees about z
    // on an object at (5, 0, 0), lands at (5, 2, 0).
    return MakeTransform(r.position + r.rotation * (r.shape.center * r.scale), r.rotation);
}

} // namespace

BodyRecord* ColliderSync::NearestBody(const Transform& start) const
{
    for (const Transform* t = &start; t; t = t->parent()) {
        auto it = bodyOnObject_.find(&t->sceneObject());
        if (it == bodyOnObject_.end())
            continue;
        // A dead body is passed over, so its colliders go to the next body above it, or become
        // static.
        if (BodyRecord* b = records_.bodies.Find(it->second); b && !b->dead)
            return b;
    }
    return nullptr;
}

void ColliderSync::MarkShapeDirty(BodyRecord& b)
{
    b.shapeDirty = true;
    shapesDirty_ = true;
}

bool ColliderSync::TakeShapesDirty() { return std::exchange(shapesDirty_, false); }

void ColliderSync::RemoveObjects()
{
    for (ColliderId id : colliderList_)
        if (ColliderRecord* r = records_.colliders.Find(id))
            RemoveOwnObject(*r);
}

void ColliderSync::RemoveOwnObject(ColliderRecord& r)
{
    // Bullet gives an object a broadphase handle only while it is in a world, so a repeated call
    // does nothing. A body's solid has no object here at all.
    if (r.object && r.object->getBroadphaseHandle())
        world_.removeCollisionObject(r.object.get());
}

void ColliderSync::AddOwnObject(ColliderRecord& r)
{
    if (!r.btShape)
        return;
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        // Bullet keeps the address of the tag, so the record must stay where it is while the
        // object exists.
        r.object->setUserPointer(&r.tag);
    }
    r.object->setCollisionShape(r.btShape.get());
    // A new btCollisionObject starts out static, so both motion flags are cleared before one is
    // chosen.
    int flags = r.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (r.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers on a body move with it every step; static colliders rest until
    // their transform moves.
    flags |= r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    r.object->setCollisionFlags(flags);
    // Bullet skips a pair when neither side is active. Keeping a body's trigger awake lets it
    // report static or sleeping objects too.
    r.object->forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object->setWorldTransform(ObjectPose(r));
    world_.addCollisionObject(r.object.get(), FilterGroup(r.layer), FilterMask(r.layer));
}

void ColliderSync::TakeIn(ColliderRecord& r)
{
    Collider& collider = *r.collider;
    BodyRecord* body = NearestBody(collider.transform());
    r.simulated = true;
    // A collider that is taken in again gets a new serial and so counts as a late arrival.
    r.serial = nextSerial_++;
    r.tag.collider = r.id;
    r.body = body ? body->id : BodyId {};
    r.trigger = collider.isTrigger;
    r.layer = collider.sceneObject().layer();
    r.shape = collider.Shape();
    r.scale = collider.transform().lossyScale();
    r.btShape = BuildShape(r.shape, r.scale);
    r.owner = &collider.sceneObject();
    collidersOnObject_[r.owner].push_back(r.id);
    colliderList_.push_back(r.id);
    collider.transform().SetWatched(true);

    // A solid stops here: its body's next rebuild gives it a place in the shape, relative to the
    // body.
    if (body && !r.trigger) {
        body->solids.push_back(r.id);
        MarkShapeDirty(*body);
        return;
    }
    r.tag.trigger = r.trigger;
    r.tag.body = r.body;
    r.tag.motion = body ? (body->kinematic ? Motion::Kinematic : Motion::Dynamic) : Motion::Static;
    // From here on the pose is in world space, and AddOwnObject reads it, so it must be set first.
    r.position = collider.transform().position();
    r.rotation = collider.transform().rotation();
    if (body)
        body->triggers.push_back(r.id);
    AddOwnObject(r);
}

void ColliderSync::Detach(ColliderRecord& r)
{
    if (!r.simulated)
        return;
    RemoveOwnObject(r);
    if (BodyRecord* body = records_.bodies.Find(r.body)) {
        if (body->inWorld && !r.trigger) {
            // The body's shape refers to this collider's; keep Bullet away
            // from it until the body is rebuilt.
            world_.removeRigidBody(body->body.get());
            body->inWorld = false;
        }
        std::erase(body->solids, r.id);
        std::erase(body->triggers, r.id);
        MarkShapeDirty(*body);
    }
    std::erase(colliderList_, r.id);
    if (auto it = collidersOnObject_.find(r.owner); it != collidersOnObject_.end()) {
        std::erase(it->second, r.id);
        if (it->second.empty())
            collidersOnObject_.erase(it);
    }
    // Only the identity, the reference and the dead flag survive. The assignment frees the Bullet
    // object and shape, which is why both had to leave the world above.
    ColliderRecord waiting;
    waiting.id = r.id;
    waiting.collider = r.collider;
    waiting.ref = std::move(r.ref);
    waiting.dead = r.dead;
    r = std::move(waiting);
}

void ColliderSync::Drop(ColliderRecord& r)
{
    // Detaching first clears the id from the lists, whose entries SyncMoved and SyncSolids look up
    // without a null check.
    Detach(r);
    records_.colliders.Remove(r.id); // destroys r
}

void ColliderSync::SyncMoved(std::vector<ColliderId>& retake)
{
    Transform::TakeChanged(changed_);
    for (Transform* t : changed_) {
        auto found = collidersOnObject_.find(&t->sceneObject());
        if (found == collidersOnObject_.end())
            continue;
        // Ids are only gathered in this loop, because TakeIn and Detach change the vector it
        // walks.
        for (ColliderId id : found->second) {
            ColliderRecord& r = *records_.colliders.Find(id);
            if (r.dead || !r.ref)
                continue;
            // A new parent may have put it under another body, or none.
            BodyRecord* nearest = NearestBody(*t);
            // A static crate put under a body has an empty id against the body's, so it is
            // retaken. A solid still under the same body falls through both tests and is left to
            // SyncSolids.
            if ((nearest ? nearest->id : BodyId {}) != r.body)
                retake.push_back(id);
            else if ((!nearest || r.trigger) && !Sync(r, nearest))
                retake.push_back(id);
        }
    }
}

void ColliderSync::SyncSolids(const std::vector<BodyRecord*>& bodies, std::vector<ColliderId>& retake)
{
    // Solids are compared without waiting for a written transform, so a changed size or centre is
    // noticed without Refresh.
    for (BodyRecord* b : bodies)
        for (ColliderId solid : b->solids)
            if (!Sync(*records_.colliders.Find(solid), b))
                retake.push_back(solid);
}

// `body` is the record the collider belongs to, null for a static one.
// Returns false when the collider must be taken in afresh (its trigger flag
// changed).
bool ColliderSync::Sync(ColliderRecord& r, BodyRecord* body)
{
    Collider& c = *r.collider;
    const Transform& t = c.transform();
    // The flag decides between a part of the body's shape and an object of its own, which can't be
    // switched in place.
    if (c.isTrigger != r.trigger)
        return false;
    const Vec3 scale = WorldScale(t);
    const bool reshape = !c.SameShape(r.shape) || scale != r.scale;
    // The old shape lives until Bullet has let go of it below.
    std::unique_ptr<btCollisionShape> oldShape;
    if (reshape) {
        r.shape = c.Shape();
        r.scale = scale;
        oldShape = std::exchange(r.btShape, BuildShape(r.shape, scale));
    }
    const int layer = c.sceneObject().layer();

    if (body && !r.trigger) {
        // A solid part of a body: its place relative to the body is baked
        // into the body's shape.
        const Transform& bodyTransform = body->rigidbody->transform();
        // A solid on the body's own object can't move relative to it. For a child at (12, 0, 0)
        // under a body at (10, 0, 0) the offset is (2, 0, 0), and it stays so when the body
        // carries the child along, so no rebuild follows.
        if (&t != &bodyTransform) {
            const Quat toBody = glm::inverse(bodyTransform.rotation());
            const Vec3 position = toBody * (t.position() - bodyTransform.position());
            const Quat rotation = toBody * t.rotation();
            if (position != r.position || rotation != r.rotation)
                MarkShapeDirty(*body);
        }
        if (reshape) {
            MarkShapeDirty(*body);
            if (body->inWorld) { // its old shape is gone
                world_.removeRigidBody(body->body.get());
                body->inWorld = false;
            }
        }
        r.layer = layer;
        return true;
    }

    // The body may have turned kinematic or dynamic since the trigger was taken in.
    if (body)
        r.tag.motion = body->tag.motion;
    Vec3 position;
    Quat rotation;
    WorldPose(t, position, rotation);
    // Bullet takes the layer's filter only when an object is added, so a new layer needs a removal
    // and a fresh add, as a new shape does. The pose is stored in between because AddOwnObject
    // places the object from it.
    if (reshape || layer != r.layer) {
        RemoveOwnObject(r);
        r.layer = layer;
        r.position = position;
        r.rotation = rotation;
        AddOwnObject(r);
    } else if (position != r.position || rotation != r.rotation) {
        r.position = position;
        r.rotation = rotation;
        if (r.object) {
            r.object->setWorldTransform(ObjectPose(r));
            world_.updateSingleAabb(r.object.get());
        }
    }
    return true;
}

} // namespace tk::physics
