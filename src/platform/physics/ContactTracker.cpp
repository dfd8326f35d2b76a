/*
 * Reduces Bullet's manifolds to one contact per pair of colliders. Update gathers contact points
 * into contacts_, with each pair in serial order, sorts them, drops repeats, and compares the keys
 * with those kept from the previous call to set isNew. A second call within one step would
 * therefore find no pair new. The returned list belongs to the tracker and is rewritten by the
 * next call.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace tk::physics {

namespace {
Vec3 VelocityOf(const Records& records, const ColliderRecord& r)
{
    // A collider without a body record counts as standing still.
    const BodyRecord* body = records.bodies.Find(r.body);
    return body ? body->velocityBeforeStep : Vec3(0);
}

bool IsCompound(const Records& records, const btCollisionObject* object)
{
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    // A tag that names a collider stands for that one alone; only a tag naming just a body can
    // lead to several shapes.
    if (!tag || tag->collider)
        return false;
    const BodyRecord* body = records.bodies.Find(tag->body);
    return body && body->shapes.size() > 1;
}
} // namespace

const std::vector<ContactTracker::Contact>& ContactTracker::Update(btDispatcher& dispatcher, const Records& records)
{
    contacts_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        // Only a compound's points can name different colliders; for any
        // other pair the first point stands for the manifold.
        const bool single = !IsCompound(records, manifold->getBody0()) && !IsCompound(records, manifold->getBody1());
        for (int p = 0; p < (single ? std::min(points, 1) : points); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            const ColliderRecord* a = ResolveCollider(records, manifold->getBody0(), point.m_index0);
            const ColliderRecord* b = ResolveCollider(records, manifold->getBody1(), point.m_index1);
            if (!a || !b || a == b || a->dead || b->dead)
                continue;
            Contact c;
            c.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            c.normal = FromBt(point.m_normalWorldOnB); // Bullet's points from body 1 to body 0
            // Bullet may list a pair either way round, so the lower serial goes first to give the
            // pair one key. Serials 7 and 3 become (3, 7), and the normal flips with them to keep
            // pointing from b towards a.
            if (a->serial > b->serial) {
                std::swap(a, b);
                c.normal = -c.normal;
            }
            c.a = a->id;
            c.b = b->id;
            c.serialA = a->serial;
            c.serialB = b->serial;
            c.trigger = a->trigger || b->trigger;
            c.relativeSpeed = glm::length(VelocityOf(records, *a) - VelocityOf(records, *b));
            c.order = static_cast<uint32_t>(contacts_.size());
            contacts_.push_back(c);
        }
    }

    auto key = [](const Contact& c) { return Key { c.serialA, c.serialB }; };
    // A pair keeps its first contact point.
    std::sort(contacts_.begin(), contacts_.end(), [&](const Contact& x, const Contact& y) {
        // std::sort is not stable, so order breaks ties between points of one pair; std::unique
        // then keeps the earliest.
        return key(x) != key(y) ? key(x) < key(y) : x.order < y.order;
    });
    contacts_.erase(std::unique(contacts_.begin(), contacts_.end(),
                        [&](const Contact& x, const Contact& y) { return key(x) == key(y); }),
        contacts_.end());

    scratch_.clear();
    for (Contact& c : contacts_) {
        // The search needs previous_ sorted, which holds because keys are pushed in the order of
        // the sorted contacts. With (1,2) before and (1,2), (1,4) now, only (1,4) is new.
        c.isNew = !std::binary_search(previous_.begin(), previous_.end(), key(c));
        scratch_.push_back(key(c));
    }
    previous_.swap(scratch_);
    return contacts_;
}

} // namespace tk::physics
