#pragma once
// Component: the base of every behaviour on a scene object.
//
// The frame loop calls the hooks below at the moments of the frame model; each
// defaults to nothing. See Engine.h for the order.

#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"

namespace tk {

class SceneObject;
class Transform;
class Engine;
class Collider;
struct Collision;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not yet removed.
    bool isActiveAndEnabled() const;
    // Its removal has begun: lookups no longer find it, even from its own
    // OnDestroy.
    bool isRemoved() const { return removed_; }

    template<typename T>
    T* GetComponent() const;

    // Runs the routine's first step now; on an inactive or removed component
    // the routine is dropped and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // --- lifecycle hooks ---
    // At creation: once, when the component first sits on an active object.
    virtual void OnCreate() { }
    virtual void OnEnable() { }
    virtual void OnDisable() { }
    // Before the first frame: once, before the first OnFrame.
    virtual void OnStart() { }
    // Each frame.
    virtual void OnFrame() { }
    // Each physics step, before the simulation.
    virtual void OnPhysicsStep() { }
    // Contact notifications after each simulation step.
    virtual void OnTriggerEnter(Collider&) { }
    virtual void OnTriggerStay(Collider&) { }
    virtual void OnCollisionBegin(const Collision&) { }
    // On removal, after OnDisable.
    virtual void OnDestroy() { }

private:
    friend class Engine; // keeps the lifecycle flags below


    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;   // OnCreate has run
    bool started_ = false;   // OnStart has run
    bool enableCalled_ = false; // OnEnable ran without a matching OnDisable
    bool destroyPending_ = false;
    bool removed_ = false;
    size_t engineIndex_ = 0;
    RoutineScheduler::OwnerList routines_;
};

} // namespace tk

#include "platform/core/SceneObject.h"

namespace tk {

template<typename T>
T* Component::GetComponent() const
{
    return object_->GetComponent<T>();
}

} // namespace tk
