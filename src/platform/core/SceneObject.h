#pragma once
// SceneObject: a node of the scene with a name, tag, layer, active flag, a
// Transform and its components.
//
// Objects are created and owned by the Engine; hold them through Ref.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk {

class Component;
class Engine;

class SceneObject : public Tracked {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer)
    {
        layer_ = layer;
        transform_.MarkChanged(); // what mirrors this object rereads it
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating runs OnDisable and ends routines below; activating runs
    // OnCreate (first time) and OnEnable, and does not resume ended routines.
    void SetActive(bool active);

    // The descendant that `path` names: names of children joined by '/'
    // ("Background/InputField"), the first child of each name at each
    // step. None when a step finds none.
    SceneObject* FindChild(std::string_view path) const;

    bool isPersistent() const;
    bool isDestroyPending() const { return destroyPending_; }

    // Adds a component; outside a clone or scene load its OnCreate and OnEnable
    // run before this returns.
    template<typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template<typename T>
    T* GetComponent() const
    {
        for (auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c))
                return typed;
        return nullptr;
    }
    template<typename T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c))
                out.push_back(typed);
    }
    // Depth first through this object and its descendants; inactive objects
    // are skipped (with their subtrees) unless `includeInactive`.
    template<typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (auto* found = GetComponent<T>())
            return found;
        for (Transform* child : transform_.children())
            if (auto* found = child->sceneObject().GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    template<typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_)
            return;
        GetComponents(out);
        for (Transform* child : transform_.children())
            child->sceneObject().GetComponentsInChildren(out, includeInactive);
    }
    template<typename T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* found = t->sceneObject().GetComponent<T>())
                return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Recomputes activeInHierarchy from the parent and runs the hooks a change
    // brings; a new parent calls it.
    void RefreshActiveInHierarchy();

private:
    friend class Engine; // keeps the lifecycle flags below
    Component& Attach(std::unique_ptr<Component> component);
    static bool IsLive(const Component& c);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool removed_ = false;
    bool removing_ = false; // its removal hooks are running
    size_t engineIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Shows or hides the referenced object; an absent reference is left alone.
inline void SetShown(const Ref<SceneObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}
// The same for the object of a referenced component.
template<typename T>
void SetShown(const Ref<T>& component, bool shown)
{
    if (component)
        component->sceneObject().SetActive(shown);
}

} // namespace tk

#include "platform/core/Component.h"
