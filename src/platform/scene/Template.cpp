/*
 * Turns decoded object trees into live objects in two walks inside one engine batch: CreateTree
 * makes the objects and components and files each object in `made` under its description index,
 * then ApplyTree sets the field values. The second walk waits for the first because a value may
 * refer to an object anywhere in the trees. Build and both Instantiate overloads go through
 * BuildPlaced, which checks the limits before it makes anything. The objectCount passed in must be
 * larger than every index in the trees.
 */
#include "platform/scene/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"

namespace tk {

namespace scene {

namespace {

struct Placement {
    const Vec3* position = nullptr;
    const Quat* rotation = nullptr;
};

SceneObject& CreateTree(Engine& engine, const ObjectDesc& desc, Transform* parent, std::vector<SceneObject*>& made)
{
    SceneObject& object = engine.CreateObject(desc.name, parent);
    object.SetTag(desc.tag);
    object.SetLayer(desc.layer);
    Transform& t = object.transform();
    t.SetLocalPosition(desc.position);
    t.SetLocalRotation(desc.rotation);
    t.SetLocalScale(desc.scale);
    if (!desc.active)
        object.SetActive(false);
    made[static_cast<size_t>(desc.index)] = &object;
    for (auto& component : desc.components) {
        // Components are added in description order because ApplyTree pairs them up again by
        // position. The type must not be null here.
        Component& c = object.AddComponent(component.type->create());
        if (!component.enabled)
            c.SetEnabled(false);
    }
    for (auto& child : desc.children)
        CreateTree(engine, child, &t, made);
    return object;
}

void ApplyTree(const ObjectDesc& desc, const std::vector<SceneObject*>& made, const ApplyContext& ctx)
{
    SceneObject& object = *made[static_cast<size_t>(desc.index)];
    for (size_t i = 0; i < desc.components.size(); ++i) {
        Component& c = *object.components()[i];
        for (auto& [field, value] : desc.components[i].values)
            field->apply(c, value.get(), ctx);
    }
    for (auto& child : desc.children)
        ApplyTree(child, made, ctx);
}

int g_nesting = 0; // builds under way, each inside a hook of the one before

struct Nesting {
    Nesting() { ++g_nesting; }
    ~Nesting() { --g_nesting; }
};

void CheckLimits(const Engine& engine, int objectCount, const std::string& source)
{
    const size_t budget = static_cast<size_t>(ProjectSettings::Get().maxLiveObjects);
    // Exactly reaching the budget is allowed: with a budget of 1000 and 990 live objects, a tree
    // of 10 passes and one of 11 throws.
    if (engine.liveObjectCount() + static_cast<size_t>(objectCount) > budget)
        throw BuildLimitError(source + ": building it would pass " + std::to_string(budget)
            + " live objects (maxLiveObjects of the project); does it keep cloning itself?");
    // The counter is read before this build adds itself, so 16 builds may be nested and the 17th
    // throws.
    if (g_nesting >= MAX_CLONE_NESTING)
        throw BuildLimitError(source + ": cloned from the hooks of clones " + std::to_string(MAX_CLONE_NESTING)
            + " levels deep; does it clone itself when made?");
}

std::vector<SceneObject*> BuildPlaced(const std::vector<const ObjectDesc*>& roots, int objectCount, Transform* parent,
    Placement placement, const std::string& source)
{
    Engine& engine = Engine::Current();
    CheckLimits(engine, objectCount, source);
    // Lives until the function returns, so hooks run by EndBatch see this build counted; the
    // destructor also takes the count back when something throws.
    Nesting nesting;
    std::vector<SceneObject*> made(static_cast<size_t>(objectCount), nullptr);
    std::vector<SceneObject*> rootObjects;
    engine.BeginBatch();
    for (const ObjectDesc* root : roots) {
        SceneObject& object = CreateTree(engine, *root, parent, made);
        // Runs after the stored local values were set, so a given placement replaces them for the
        // root; a null pointer keeps what the description holds.
        if (placement.position)
            object.transform().SetPosition(*placement.position);
        if (placement.rotation)
            object.transform().SetRotation(*placement.rotation);
        rootObjects.push_back(&object);
    }
    ApplyContext ctx { &made };
    for (const ObjectDesc* root : roots)
        ApplyTree(*root, made, ctx);
    // Hooks run here; they may remove what was just made, so the caller gets
    // what was made and must not assume it still exists after hooks.
    engine.EndBatch();
    return rootObjects;
}

} // namespace

std::vector<SceneObject*> Build(
    const std::vector<const ObjectDesc*>& roots, int objectCount, Transform* parent, const std::string& source)
{
    return BuildPlaced(roots, objectCount, parent, {}, source);
}

std::string Describe(const Template& t) { return t.file() + ": template \"" + t.name() + "\""; }

} // namespace scene

SceneObject& Instantiate(const Template& original, Transform* parent)
{
    // One root goes in, so the result has exactly one element and [0] exists.
    return *scene::Build({ &original.root() }, original.objectCount(), parent, scene::Describe(original))[0];
}

SceneObject& Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent)
{
    return *scene::BuildPlaced(
        { &original.root() }, original.objectCount(), parent, { &position, &rotation }, scene::Describe(original))[0];
}

} // namespace tk
