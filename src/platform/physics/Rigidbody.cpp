#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <utility>

#include "platform/physics/BulletRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

namespace scene {
template<>
struct EnumNames<RigidbodyConstraints> {
    static constexpr std::pair<const char*, int> values[] = {
        { "None", static_cast<int>(RigidbodyConstraints::None) },
        { "FreezePositionX", static_cast<int>(RigidbodyConstraints::FreezePositionX) },
        { "FreezePositionY", static_cast<int>(RigidbodyConstraints::FreezePositionY) },
        { "FreezePositionZ", static_cast<int>(RigidbodyConstraints::FreezePositionZ) },
        { "FreezeRotationX", static_cast<int>(RigidbodyConstraints::FreezeRotationX) },
        { "FreezeRotationY", static_cast<int>(RigidbodyConstraints::FreezeRotationY) },
        { "FreezeRotationZ", static_cast<int>(RigidbodyConstraints::FreezeRotationZ) },
        { "FreezePosition", static_cast<int>(RigidbodyConstraints::FreezePosition) },
        { "FreezeRotation", static_cast<int>(RigidbodyConstraints::FreezeRotation) },
        { "FreezeAll", static_cast<int>(RigidbodyConstraints::FreezeAll) },
    };
};
} // namespace scene

TK_COMPONENT(Rigidbody)
{
    type.Field("mass", &Rigidbody::mass);
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("constraints", &Rigidbody::constraints);
}

namespace {
void Wake(physics::BodyRecord* record)
{
    if (record && record->body)
        record->body->activate(true);
}
} // namespace

void Rigidbody::SetUseGravity(bool on)
{
    useGravity = on;
    Wake(record_);
}

void Rigidbody::SetKinematic(bool kinematic)
{
    isKinematic = kinematic;
    Wake(record_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c)
{
    constraints = c;
    Wake(record_);
}

Vec3 Rigidbody::Velocity() const
{
    if (record_ && record_->body)
        return physics::FromBt(record_->body->getLinearVelocity());
    return pendingVelocity_;
}

Vec3 Rigidbody::AngularVelocity() const
{
    if (record_ && record_->body)
        return physics::FromBt(record_->body->getAngularVelocity());
    return Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 velocity)
{
    if (record_ && record_->body) {
        record_->body->setLinearVelocity(physics::ToBt(velocity));
        Wake(record_);
    } else {
        pendingVelocity_ = velocity;
    }
}

void Rigidbody::AddAcceleration(Vec3 acceleration) { acceleration_ += acceleration; }

void Rigidbody::AddImpulse(Vec3 impulse)
{
    if (record_ && record_->body && !record_->kinematic) {
        record_->body->applyCentralImpulse(physics::ToBt(impulse));
        Wake(record_);
    } else if (!record_ && !isKinematic) {
        pendingVelocity_ += impulse / std::max(mass, 1e-4f);
    }
}

void Rigidbody::OnEnable()
{
    if (PhysicsWorld::HasCurrent())
        PhysicsWorld::Current().AddBody(*this);
}

void Rigidbody::OnDisable()
{
    if (PhysicsWorld::HasCurrent())
        PhysicsWorld::Current().RemoveBody(*this);
}

} // namespace tk
