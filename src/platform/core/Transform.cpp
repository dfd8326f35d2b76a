/*
 * Derives world values by recursing up the parent chain from the stored local ones; nothing is
 * cached, so a read costs one step per ancestor. World setters go the other way: they convert into
 * the parent's space, store the local value and call MarkChanged. That puts the watched transforms
 * of the subtree on one process-wide list, which TakeChanged empties. Parent and child hold raw
 * pointers to each other, so relinking has to edit both sides.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Conventions.h"

namespace tk {

const std::shared_ptr<LifeBlock>& Transform::lifeBlock() const { return owner_->lifeBlock(); }

// ---------------------------------------------------------------- change watch

namespace {
// Holds each transform at most once; listed_ is true exactly while a transform is in here.
std::vector<Transform*> g_changed;
}

Transform::~Transform()
{
    if (watched_)
        --watchCount_;
    // The erase relies on listed_: if the flag were set without an entry, find would return end()
    // and erasing that is undefined.
    if (listed_)
        g_changed.erase(std::find(g_changed.begin(), g_changed.end(), this));
}

void Transform::SetWatched(bool watched)
{
    // Repeated calls must not count twice, because watchCount_ is the number of watched transforms
    // and MarkChanged skips the walk when it is zero.
    if (watched == watched_)
        return;
    watched_ = watched;
    watched ? ++watchCount_ : --watchCount_;
}

void Transform::ListWatched()
{
    if (watched_ && !listed_) {
        listed_ = true;
        g_changed.push_back(this);
    }
    // Goes on below unwatched or already listed transforms too, since a watched descendant's world
    // pose depends on every ancestor.
    for (Transform* child : children_)
        child->ListWatched();
}

void Transform::TakeChanged(std::vector<Transform*>& out)
{
    out.clear();
    // Swapping leaves the caller's cleared buffer behind for the next round, so passing the same
    // vector each time reuses its capacity.
    out.swap(g_changed);
    for (Transform* t : out)
        t->listed_ = false;
}

Vec3 Transform::localEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

Vec3 Transform::position() const
{
    // The local position is a point in the parent's space: local (1,0,0) under an unrotated root
    // at (10,0,0) with scale 2 gives (12,0,0).
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world)
{
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    MarkChanged();
}

Quat Transform::rotation() const
{
    // The parent's rotation stands on the left, so the local rotation applies first.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world)
{
    // Solves parent * local = world for local, hence the inverse on the left.
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    MarkChanged();
}

Vec3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(math::FromEuler(degrees)); }

Vec3 Transform::lossyScale() const
{
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::Rotate(Vec3 localEulerDegrees)
{
    // Multiplying on the right turns about the transform's own, already rotated axes.
    SetLocalRotation(localRotation_ * math::FromEuler(localEulerDegrees));
}

Vec3 Transform::TransformPoint(Vec3 local) const
{
    // Scale, then rotate, then translate; localToWorldMatrix and InverseTransformPoint depend on
    // this same order.
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const
{
    // Undoes the outermost ancestor first, then this transform's translation, rotation and scale
    // in reverse order.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDivide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return { safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
        safeDivide(unrotated.z, localScale_.z) };
}

Vec3 Transform::TransformDirection(Vec3 local) const { return rotation() * local; }

Mat4 Transform::localToWorldMatrix() const
{
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_)
        * glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // Starts at this transform, so it counts as a child of itself; SetParent relies on that to
    // reject itself as parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::AttachTo(Transform& parent)
{
    assert(!parent_ && "AttachTo is for a transform without a parent");
    parent_ = &parent;
    parent.children_.push_back(this);
}

void Transform::LeaveParent()
{
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == parent_)
        return;
    // A cycle would make every walk up the parents endless.
    TK_ASSERT(!(parent && parent->IsChildOf(*this)), "a transform cannot become its own descendant");
    // Read before relinking, because these values are derived through the old parent.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();

    LeaveParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);

    // Without this branch the local values stay as they are, and the object moves along into the
    // new parent's space.
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale 6 under a parent of scale 2 becomes local scale 3; a parent axis of zero
        // gives 0.
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        auto safeDivide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = { safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
            safeDivide(worldScale.z, parentScale.z) };
    }
    // Covers the direct write to localScale_ and the case where only the parent changed.
    MarkChanged();
    // Comes last, since the active state is recomputed from the new parent.
    owner_->RefreshActiveInHierarchy();
}

size_t Transform::GetSiblingIndex() const
{
    if (!parent_)
        return 0;
    auto& siblings = parent_->children_;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(size_t index)
{
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(siblings.begin() + static_cast<ptrdiff_t>(GetSiblingIndex()));
    // Clamped after the removal, so the index counts places among the other siblings: in A, B, C,
    // moving A to 2 or to 9 gives B, C, A.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(index), this);
}

} // namespace tk
