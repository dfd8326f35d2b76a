/*
 * Implements a named node of the scene tree that owns its components and reports changes to the
 * engine. Activity combines the node's own flag with its parent's state, while persistence is
 * decided by the root alone.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace tk {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine)
    , name_(std::move(name))
    , transform_(*this)
{
}

SceneObject::~SceneObject() = default;

// Walks one path step per pass: "Body/Arm" finds the child Body, then Arm beneath it. The first
// child with a matching name is taken without backtracking, and a missing step gives null.
SceneObject* SceneObject::FindChild(std::string_view path) const
{
    const SceneObject* at = this;
    for (;;) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        SceneObject* found = nullptr;
        for (Transform* child : at->transform_.children())
            if (child->sceneObject().name() == name) {
                found = &child->sceneObject();
                break;
            }
        if (!found || slash == std::string_view::npos)
            return found;
        at = found;
        path.remove_prefix(slash + 1);
    }
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active)
        return;
    // Must be stored before the refresh, which reads it.
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy()
{
    bool parentActive = transform_.parent() ? transform_.parent()->sceneObject().activeInHierarchy() : true;
    engine_->SetObjectActive(*this, parentActive && activeSelf_);
}

bool SceneObject::isPersistent() const
{
    const Transform* t = &transform_;
    while (t->parent())
        t = t->parent();
    return t->sceneObject().persistent_;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component)
{
    // Taken before the move empties `component`; the object itself stays put on the heap.
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_->AttachComponent(*this, ref);
    return ref;
}

bool SceneObject::IsLive(const Component& c) { return !c.isRemoved(); }

} // namespace tk
