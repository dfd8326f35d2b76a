#pragma once
// Parsed object trees: the in-memory form of template and scene files.
//
// A Template is parsed once and cloned any number of times; cloning builds
// the objects from the decoded values and never touches JSON again.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

class SceneObject;
class Transform;

namespace scene {

struct ComponentDesc {
    const ComponentTypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, DecodedValue>> values;
};

struct ObjectDesc {
    int index = 0; // position in its file's pre-order, for references
    std::string id;
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position { 0, 0, 0 };
    Quat rotation { 1, 0, 0, 0 };
    Vec3 scale { 1, 1, 1 };
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

// Building more than the scene can hold: more live objects than the
// project's maxLiveObjects, or clones made by the hooks of clones made by
// hooks, deeper than MAX_CLONE_NESTING. Content causes it (a template that
// keeps cloning itself), so the application reports it and stops.
class BuildLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int MAX_CLONE_NESTING = 16;

// Builds `roots` (and their subtrees) under `parent`, running the hooks of
// all new components together once everything exists. Returns the objects
// made for the roots. `source` names what is built, for BuildLimitError.
std::vector<SceneObject*> Build(
    const std::vector<const ObjectDesc*>& roots, int objectCount, Transform* parent, const std::string& source);

} // namespace scene

class Template {
public:
    Template(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) { }
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const scene::ObjectDesc& root() const { return root_; }
    int objectCount() const { return objectCount_; }
    // The templates this one names.
    const std::vector<const Template*>& namedTemplates() const { return named_; }

private:
    friend class scene::TemplateLibrary;
    std::string name_;
    std::string file_;
    scene::ObjectDesc root_;
    int objectCount_ = 0;
    std::vector<const Template*> named_;
};

// Clones a template at the position and rotation stored in it.
SceneObject& Instantiate(const Template& original, Transform* parent = nullptr);
// Clones a template at a world position and rotation.
SceneObject& Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

} // namespace tk
