#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace tk::physics {

namespace {
Vec3 VelocityOf(const ColliderRecord& r) { return r.body ? r.body->velocityBeforeStep : Vec3(0); }

bool IsCompound(const btCollisionObject* object)
{
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    return tag && !tag->collider && tag->body && tag->body->shapes.size() > 1;
}
} // namespace

const std::vector<ContactTracker::Contact>& ContactTracker::Update(btDispatcher& dispatcher)
{
    contacts_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        // Only a compound's points can name different colliders; for any
        // other pair the first point stands for the manifold.
        const bool single = !IsCompound(manifold->getBody0()) && !IsCompound(manifold->getBody1());
        for (int p = 0; p < (single ? std::min(points, 1) : points); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            ColliderRecord* a = ResolveCollider(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = ResolveCollider(manifold->getBody1(), point.m_index1);
            if (!a || !b || a == b || a->dead || b->dead)
                continue;
            Contact c;
            c.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            c.normal = FromBt(point.m_normalWorldOnB); // Bullet's points from body 1 to body 0
            if (a->serial > b->serial) {
                std::swap(a, b);
                c.normal = -c.normal;
            }
            c.a = a;
            c.b = b;
            c.trigger = a->trigger || b->trigger;
            c.relativeSpeed = glm::length(VelocityOf(*a) - VelocityOf(*b));
            c.order = static_cast<uint32_t>(contacts_.size());
            contacts_.push_back(c);
        }
    }

    auto key = [](const Contact& c) { return Key { c.a->serial, c.b->serial }; };
    // A pair keeps its first contact point.
    std::sort(contacts_.begin(), contacts_.end(), [&](const Contact& x, const Contact& y) {
        return key(x) != key(y) ? key(x) < key(y) : x.order < y.order;
    });
    contacts_.erase(std::unique(contacts_.begin(), contacts_.end(),
                        [&](const Contact& x, const Contact& y) { return key(x) == key(y); }),
        contacts_.end());

    scratch_.clear();
    for (Contact& c : contacts_) {
        c.isNew = !std::binary_search(previous_.begin(), previous_.end(), key(c));
        scratch_.push_back(key(c));
    }
    previous_.swap(scratch_);
    return contacts_;
}

} // namespace tk::physics
