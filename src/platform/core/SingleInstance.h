#pragma once
// The two single-instance rules of the game's managers.
//
// Scene-local managers take over: a newcomer removes the previous instance's
// whole object (at once, or at the end of the frame) and registers itself.
// Persistent managers keep the first: the first registers and marks its object
// to survive scene loads; a later copy removes its own object (at the end of
// the frame) and never registers.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace tk {

enum class DuplicateRemoval {
    AtEndOfFrame,
    AtOnce,
};

inline void RemoveManagerObject(SceneObject& object, DuplicateRemoval removal)
{
    if (removal == DuplicateRemoval::AtOnce)
        DestroyImmediate(object);
    else
        Destroy(object);
}

template<typename T>
void TakeOverInstance(Ref<T>& instance, T& self, DuplicateRemoval removal = DuplicateRemoval::AtOnce)
{
    if (instance && instance.get() != &self)
        RemoveManagerObject(instance->sceneObject(), removal);
    instance = &self;
}

// Returns whether `self` became the instance.
template<typename T>
bool KeepFirstInstance(Ref<T>& instance, T& self, DuplicateRemoval removal = DuplicateRemoval::AtEndOfFrame)
{
    if (instance && instance.get() != &self) {
        RemoveManagerObject(self.sceneObject(), removal);
        return false;
    }
    instance = &self;
    self.engine().MarkPersistent(self.sceneObject());
    return true;
}

// Clears `instance` if it is `self` (a manager that leaves without a successor).
template<typename T>
void ReleaseInstance(Ref<T>& instance, const T& self)
{
    if (instance.get() == &self)
        instance = nullptr;
}

} // namespace tk
