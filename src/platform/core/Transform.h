#pragma once
// Transform: an object's place in the hierarchy and in the world.
//
// Local position, rotation and scale are stored; world values are derived by
// walking up the parent chain. Children keep their order.

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/MathTypes.h"

namespace tk {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) { }
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }
    const std::shared_ptr<LifeBlock>& lifeBlock() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position)
    {
        localPosition_ = position;
        MarkChanged();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation)
    {
        localRotation_ = rotation;
        MarkChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale)
    {
        localScale_ = scale;
        MarkChanged();
    }
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    // World scale, ignoring any shear the hierarchy may introduce.
    Vec3 lossyScale() const;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 localEulerDegrees);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    Transform* parent() const { return parent_; }
    Transform& root();
    // Reparents; with `worldPositionStays` the world position, rotation and
    // scale are kept (as far as the new parent's scale allows).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Places a transform that has no parent last among `parent`'s children,
    // keeping its local values: for a new object made under a parent.
    void AttachTo(Transform& parent);
    // Leaves the parent's children keeping the local values, and does nothing
    // else: for an object being removed, whose activity no longer matters.
    void LeaveParent();
    size_t childCount() const { return children_.size(); }
    Transform& GetChild(size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const Transform& ancestor) const;

    // --- change watch ---
    // Systems that mirror transforms elsewhere (physics) watch the ones they
    // mirror instead of comparing every one each step: a watched transform
    // whose world pose may have changed (a write to it or an ancestor, a new
    // parent) is listed once until the list is taken. MarkChanged lists the
    // watched transforms of this subtree by hand.
    void SetWatched(bool watched);
    bool watched() const { return watched_; }
    void MarkChanged()
    {
        if (watchCount_ > 0)
            ListWatched();
    }
    // Moves the listed transforms into `out` (cleared first). A transform
    // leaves the list when it is destroyed, so the pointers are valid until
    // the next removal of a scene object.
    static void TakeChanged(std::vector<Transform*>& out);

private:
    void ListWatched();
    static inline size_t watchCount_ = 0;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_ { 0, 0, 0 };
    Quat localRotation_ { 1, 0, 0, 0 };
    Vec3 localScale_ { 1, 1, 1 };
    bool watched_ = false;
    bool listed_ = false;
};

} // namespace tk
