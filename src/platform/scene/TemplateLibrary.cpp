/*
 * Loads template and scene files into description trees and caches them, templates by name and
 * scenes by path. Parsing takes two passes: ParseSkeleton fills in indices, ids and component
 * types, then ParseFields decodes the field values. A scene that parsed without errors goes on to
 * CheckSceneNeeds, which also follows the templates it names. Errors are gathered instead of
 * ending the load at the first one, and a load that gathered any returns null. BuildScene hands a
 * finished scene to Build.
 */
#include "platform/scene/TemplateLibrary.h"

#include <algorithm>
#include <set>
#include <typeindex>

#include "platform/core/JsonReader.h"
#include "platform/core/ProjectSettings.h"
#include "platform/scene/ValueLimits.h"

namespace tk::scene {

namespace {

// Objects within objects; the shipped files nest a few levels.
constexpr int MAX_OBJECT_DEPTH = 32;

// ParseSkeleton looks up each key by itself, so a key it learns to read must be listed here too,
// or files using it are reported for an unknown key.
const char* const OBJECT_KEYS[] = { "id", "name", "tag", "layer", "active", "transform", "components", "children" };

bool ReadJsonFile(const std::string& path, Json& out, std::vector<std::string>& errors)
{
    return JsonReader::ReadFile(path, out, errors);
}

// First pass: the skeleton of the tree (ids, names, component types), so that
// references anywhere in the file can be checked in the second pass.
void ParseSkeleton(const Json& j, ObjectDesc& out, DecodeContext& ctx, int& nextIndex, int depth = 0)
{
    // Numbered before any check, so a malformed entry uses up an index as well. A root with
    // children A and C, where A has a child B, gives root 0, A 1, B 2, C 3, and nextIndex ends at
    // 4, the object count.
    out.index = nextIndex++;
    if (!j.is_object()) {
        ctx.Error("expected an object");
        return;
    }
    if (depth >= MAX_OBJECT_DEPTH) {
        // Every walk of the tree (building, activation, removal) recurses.
        ctx.Error("objects nested deeper than " + std::to_string(MAX_OBJECT_DEPTH) + " levels");
        // Leaves components and children empty although the JSON may have them; ParseFields bounds
        // its loops by both sizes for this reason. The root is depth 0, so depth 31 is the deepest
        // accepted.
        return;
    }
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : OBJECT_KEYS)
            known = known || key == k;
        if (!known) {
            DecodeContext::Scope scope(ctx, key);
            ctx.Error("unknown key");
        }
    }
    auto readString = [&](const char* key, std::string& field) {
        if (auto it = j.find(key); it != j.end()) {
            DecodeContext::Scope scope(ctx, key);
            if (it->is_string())
                field = it->get<std::string>();
            else
                ctx.Error("expected a string");
        }
    };
    readString("id", out.id);
    readString("name", out.name);
    // The id stands in for a name only when the file gives none; an explicit "name": "Object" is
    // kept.
    if (out.name == "Object" && !out.id.empty() && !j.contains("name"))
        out.name = out.id;
    readString("tag", out.tag);
    if (j.contains("tag") && !ProjectSettings::Get().HasTag(out.tag)) {
        DecodeContext::Scope scope(ctx, "tag");
        ctx.Error("unknown tag \"" + out.tag + "\"");
    }
    if (auto it = j.find("layer"); it != j.end()) {
        DecodeContext::Scope scope(ctx, "layer");
        // Only layer names are accepted here. A number becomes -1 and ends in the same error as an
        // unknown name.
        int layer = it->is_string() ? ProjectSettings::Get().LayerFromName(it->get<std::string>()) : -1;
        if (layer < 0)
            ctx.Error("unknown layer");
        else
            out.layer = layer;
    }
    if (auto it = j.find("active"); it != j.end()) {
        DecodeContext::Scope scope(ctx, "active");
        if (it->is_boolean())
            out.active = it->get<bool>();
        else
            ctx.Error("expected true or false");
    }
    if (!out.id.empty()) {
        DecodeContext::Scope scope(ctx, "id");
        // The map keeps the address of this description, so the description must not move while
        // the file is being parsed. On a duplicate the first holder of the id stays registered.
        if (!ctx.ids.emplace(out.id, &out).second)
            ctx.Error("duplicate id \"" + out.id + "\"");
    }
    if (auto it = j.find("transform"); it != j.end()) {
        DecodeContext::Scope scope(ctx, "transform");
        if (!it->is_object()) {
            ctx.Error("expected an object");
        } else {
            for (auto& [key, value] : it->items()) {
                DecodeContext::Scope field(ctx, key);
                if (key == "position") {
                    // The range is tested only once all three numbers are decoded. Rotation needs
                    // no such step because its codec checks the Euler degrees itself.
                    if (FieldCodec<Vec3>::Decode(value, out.position, ctx))
                        CheckRange(&out.position.x, 3, limits::POSITION, ctx);
                }
                else if (key == "rotation")
                    FieldCodec<Quat>::Decode(value, out.rotation, ctx);
                else if (key == "scale") {
                    if (FieldCodec<Vec3>::Decode(value, out.scale, ctx))
                        CheckRange(&out.scale.x, 3, limits::SCALE, ctx);
                }
                else
                    ctx.Error("unknown key");
            }
        }
    }
    if (auto it = j.find("components"); it != j.end()) {
        DecodeContext::Scope scope(ctx, "components");
        if (!it->is_array()) {
            ctx.Error("expected an array");
        } else {
            // Sized to the JSON array so that entry i here stays entry i there. A bad entry is not
            // dropped but keeps a null type, which the later passes skip.
            out.components.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                DecodeContext::Scope item(ctx, i);
                const Json& c = (*it)[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    ctx.Error("expected a component object with a \"type\"");
                    continue;
                }
                const std::string& type = c["type"].get_ref<const std::string&>();
                out.components[i].type = Registry::Get().Find(type);
                if (!out.components[i].type) {
                    DecodeContext::Scope typeScope(ctx, "type");
                    ctx.Error("unknown component type \"" + type + "\"");
                }
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        DecodeContext::Scope scope(ctx, "children");
        if (!it->is_array()) {
            ctx.Error("expected an array");
        } else {
            // Sized once before recursing: growing the vector inside the loop could move children
            // whose addresses are already in ctx.ids.
            out.children.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                DecodeContext::Scope item(ctx, i);
                ParseSkeleton((*it)[i], out.children[i], ctx, nextIndex, depth + 1);
            }
        }
    }
}

// Second pass: every component's field values.
void ParseFields(const Json& j, ObjectDesc& out, DecodeContext& ctx)
{
    // Wrong shapes are passed over silently in this pass, since ParseSkeleton has already reported
    // them.
    if (!j.is_object())
        return;
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        DecodeContext::Scope scope(ctx, "components");
        for (size_t i = 0; i < it->size() && i < out.components.size(); ++i) {
            ComponentDesc& component = out.components[i];
            // A type that was found also means the entry is an object with a string "type", which
            // the loops below rely on.
            if (!component.type)
                continue;
            DecodeContext::Scope item(ctx, i);
            for (auto& [key, value] : (*it)[i].items()) {
                if (key == "type")
                    continue;
                DecodeContext::Scope field(ctx, key);
                // Taken before the field lookup, so "enabled", like "type", belongs to the loader
                // and never reaches a component's own field.
                if (key == "enabled") {
                    FieldCodec<bool>::Decode(value, component.enabled, ctx);
                    continue;
                }
                const FieldInfo* info = component.type->FindField(key);
                if (!info) {
                    ctx.Error("unknown field of " + component.type->name);
                    continue;
                }
                // A value that fails to decode is left out of the list, so an entry in `values`
                // always holds something to apply.
                if (DecodedValue decoded = info->Decode(value, ctx))
                    component.values.emplace_back(info, std::move(decoded));
            }
            // Tests only that the key is there. A required field with a bad value is not also
            // reported as missing.
            for (auto& field : component.type->fields)
                if (field.required && !(*it)[i].contains(field.name))
                    ctx.Error("missing \"" + field.name + "\": " + component.type->name + " cannot work without it");
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        DecodeContext::Scope scope(ctx, "children");
        for (size_t i = 0; i < it->size() && i < out.children.size(); ++i) {
            DecodeContext::Scope item(ctx, i);
            ParseFields((*it)[i], out.children[i], ctx);
        }
    }
}

// Gathers the exact type of each component's prototype, whether or not the component or its object
// is switched on. A derived component therefore does not stand in for a needed base type.
void CollectTypes(const ObjectDesc& desc, std::set<std::type_index>& out)
{
    for (auto& component : desc.components)
        if (component.type)
            out.emplace(typeid(component.type->Prototype()));
    for (auto& child : desc.children)
        CollectTypes(child, out);
}

// Reports every component of the tree whose needed managers the scene lacks.
void CheckNeeds(const ObjectDesc& desc, const std::set<std::type_index>& present, DecodeContext& ctx)
{
    for (size_t i = 0; i < desc.components.size(); ++i) {
        const ComponentTypeInfo* type = desc.components[i].type;
        if (!type)
            continue;
        auto report = [&](const std::string& neededName) {
            DecodeContext::Scope list(ctx, "components");
            DecodeContext::Scope item(ctx, i);
            ctx.Error(type->name + " needs a " + neededName + " in the scene");
        };
        for (const ComponentTypeInfo::Need& need : type->needs) {
            // A need is given either by type or by registered name. A name the registry does not
            // know leaves byName null, which counts as not present and is reported.
            const ComponentTypeInfo* byName = need.type ? nullptr : Registry::Get().Find(need.name);
            if (need.type ? present.count(*need.type) : byName && present.count(typeid(byName->Prototype())))
                continue;
            const ComponentTypeInfo* known = need.type ? Registry::Get().Find(*need.type) : byName;
            // Prefers the registered name, then the type's own name when it is not registered, and
            // last the name as it was written in the need.
            report(known ? known->name : need.type ? need.type->name() : need.name);
        }
    }
    for (size_t i = 0; i < desc.children.size(); ++i) {
        DecodeContext::Scope list(ctx, "children");
        DecodeContext::Scope item(ctx, i);
        CheckNeeds(desc.children[i], present, ctx);
    }
}

// The scene must hold what its components, and those of every template it
// can reach, need.
void CheckSceneNeeds(const SceneDesc& scene, std::vector<std::string>& errors)
{
    // Filled from the scene's own objects only. Components inside templates do not count as
    // present, even for the needs of that same template.
    std::set<std::type_index> present;
    for (auto& root : scene.roots)
        CollectTypes(root, present);
    DecodeContext ctx(scene.file, errors, nullptr);
    {
        DecodeContext::Scope list(ctx, "objects");
        for (size_t i = 0; i < scene.roots.size(); ++i) {
            DecodeContext::Scope item(ctx, i);
            CheckNeeds(scene.roots[i], present, ctx);
        }
    }
    std::vector<const Template*> pending = scene.namedTemplates;
    // Keeps templates that name each other from looping: if A names B and B names A, A is already
    // in the set when B is handled and is not queued again.
    std::set<const Template*> seen(pending.begin(), pending.end());
    while (!pending.empty()) {
        const Template* t = pending.back();
        pending.pop_back();
        // A context for each template, so that a missing manager is reported against the
        // template's file and not the scene's.
        DecodeContext own(t->file(), errors, nullptr);
        CheckNeeds(t->root(), present, own);
        for (const Template* next : t->namedTemplates())
            if (seen.insert(next).second)
                pending.push_back(next);
    }
}

} // namespace

const Template* TemplateLibrary::LoadTemplate(const std::string& name, std::vector<std::string>& errors)
{
    if (auto it = templates_.find(name); it != templates_.end())
        return it->second.get();
    // The errors were given out when the load first failed; later requests get null with no
    // further message.
    if (failedTemplates_.count(name))
        return nullptr;
    // Tested before the name becomes part of a path, so separators and dots cannot lead out of the
    // templates folder. The cast is needed because isalnum is undefined for negative char values.
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) {
            errors.push_back("template name \"" + name + "\" may hold only letters, digits, '_' and '-'");
            return nullptr;
        }
    std::string path = assetsDir_ + "/templates/" + name + ".json";
    Json doc;
    // Kept apart from the caller's list, which may already hold errors from other files, so that
    // own.empty() tells whether this load succeeded.
    std::vector<std::string> own;
    if (!ReadJsonFile(path, doc, own)) {
        errors.insert(errors.end(), own.begin(), own.end());
        failedTemplates_.emplace(name, nullptr);
        return nullptr;
    }
    // Registered before parsing, so templates that name each other resolve.
    auto& slot = templates_[name];
    slot = std::make_unique<Template>(name, path);
    Template& t = *slot;
    DecodeContext ctx(path, own, this);
    int next = 0;
    ctx.Guard([&] {
        ParseSkeleton(doc, t.root_, ctx, next);
        t.objectCount_ = next;
        ParseFields(doc, t.root_, ctx);
    });
    t.named_ = std::move(ctx.namedTemplates);
    if (!own.empty()) {
        errors.insert(errors.end(), own.begin(), own.end());
        // Moved, not destroyed: a template that was loaded during the parse may already hold this
        // one's address. The entry in templates_ goes away so that later lookups find the failure.
        failedTemplates_[name] = std::move(slot);
        templates_.erase(name);
        return nullptr;
    }
    return &t;
}

// Unlike a template, a scene that fails is not remembered, so the next call reads the file and
// reports its errors again.
const SceneDesc* TemplateLibrary::LoadSceneFile(const std::string& path, std::vector<std::string>& errors)
{
    if (auto it = scenes_.find(path); it != scenes_.end())
        return it->second.get();
    Json doc;
    if (!ReadJsonFile(path, doc, errors))
        return nullptr;
    auto scene = std::make_unique<SceneDesc>();
    scene->file = path;
    std::vector<std::string> own;
    DecodeContext ctx(path, own, this);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("a scene file is {\"objects\": [...]}");
    } else {
        for (auto& [key, value] : doc.items())
            if (key != "objects") {
                DecodeContext::Scope scope(ctx, key);
                ctx.Error("unknown key");
            }
        const Json& objects = doc["objects"];
        // Sized before parsing for the same reason as children: ids point into these elements.
        scene->roots.resize(objects.size());
        // One counter runs across all roots, so indices are unique in the file. Roots holding 3
        // and 2 objects take 0 to 2 and 3 to 4, and objectCount becomes 5.
        int next = 0;
        ctx.Guard([&] {
            DecodeContext::Scope scope(ctx, "objects");
            for (size_t i = 0; i < objects.size(); ++i) {
                DecodeContext::Scope item(ctx, i);
                ParseSkeleton(objects[i], scene->roots[i], ctx, next);
            }
            // A separate loop, because a field of the first object may refer to an id in the last
            // one; every skeleton must be registered before any field is decoded.
            for (size_t i = 0; i < objects.size(); ++i) {
                DecodeContext::Scope item(ctx, i);
                ParseFields(objects[i], scene->roots[i], ctx);
            }
        });
        scene->objectCount = next;
        scene->namedTemplates = std::move(ctx.namedTemplates);
        // Needs are checked only on a tree without errors, so an unknown component type does not
        // also show up as a missing manager.
        if (own.empty())
            CheckSceneNeeds(*scene, own);
    }
    if (!own.empty()) {
        errors.insert(errors.end(), own.begin(), own.end());
        return nullptr;
    }
    // The description stays where it was allocated when its owner moves into the cache, so the
    // returned pointer is the one later calls get.
    return (scenes_[path] = std::move(scene)).get();
}

bool TemplateLibrary::IsSceneName(const std::string& name)
{
    // The test for empty is needed because all_of is true for an empty range.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

const SceneDesc* TemplateLibrary::LoadScene(const std::string& name, std::vector<std::string>& errors)
{
    if (!IsSceneName(name)) {
        errors.push_back("scene name \"" + name + "\" " + SCENE_NAME_RULE);
        return nullptr;
    }
    return LoadSceneFile(ScenePath(name), errors);
}

void TemplateLibrary::BuildScene(const SceneDesc& scene)
{
    std::vector<const ObjectDesc*> roots;
    for (auto& root : scene.roots)
        roots.push_back(&root);
    // All roots go into one call, so they share one table of made objects and references between
    // roots resolve. The null parent leaves them at the top level.
    Build(roots, scene.objectCount, nullptr, scene.file);
}

} // namespace tk::scene
