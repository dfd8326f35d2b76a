/*
 * Turns contact callbacks into lines such as "ball.Enter(wall)", kept in the order received in one
 * list that all ContactLog components share.
 */
#include "support/PhysicsFixture.h"

#include "platform/core/SceneObject.h"

namespace tk::test {

std::vector<ContactLog::Entry>& ContactLog::Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

std::vector<std::string> TakeContacts()
{
    std::vector<std::string> out;
    // Only the texts survive this call; a test that needs times or frames reads Entries() first.
    for (auto& e : ContactLog::Entries())
        out.push_back(e.text);
    ContactLog::Entries().clear();
    return out;
}

void ContactLog::OnTriggerEnter(Collider& other)
{
    Entries().push_back({ label + ".Enter(" + other.sceneObject().name() + ")", Time::time(), Time::frameCount() });
    if (onEnter)
        onEnter(*this, other);
}

void ContactLog::OnTriggerStay(Collider& other)
{
    Entries().push_back({ label + ".Stay(" + other.sceneObject().name() + ")", Time::time(), Time::frameCount() });
}

void ContactLog::OnCollisionBegin(const Collision& collision)
{
    // Stored before the action runs, so onBegin can already read it; the next collision overwrites
    // it.
    lastCollision = collision;
    Entries().push_back({ label + ".Begin(" + collision.collider->sceneObject().name() + ")", Time::time(), Time::frameCount() });
    if (onBegin)
        onBegin(*this, collision);
}

} // namespace tk::test
