#pragma once
// Loads scene and template files from the assets folder, once each.
//
// Every error of a file (and of the templates it names) is collected with the
// file and the JSON pointer of the offending value, so an author sees all of
// them at once.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Template.h"

namespace tk::scene {

struct SceneDesc {
    std::string file;
    std::vector<ObjectDesc> roots;
    int objectCount = 0;
    std::vector<const Template*> namedTemplates;
};

class TemplateLibrary {
public:
    explicit TemplateLibrary(std::string assetsDir) : assetsDir_(std::move(assetsDir)) { }

    const std::string& assetsDir() const { return assetsDir_; }

    // The template assets/templates/NAME.json; nullptr (with errors) if it
    // does not load. A template still being parsed is returned as is, so
    // templates may name each other.
    const Template* LoadTemplate(const std::string& name, std::vector<std::string>& errors);

    // Parses a scene file; nullptr (with errors) if it has any error.
    const SceneDesc* LoadSceneFile(const std::string& path, std::vector<std::string>& errors);
    // assets/scenes/NAME.json; NAME must pass IsSceneName.
    const SceneDesc* LoadScene(const std::string& name, std::vector<std::string>& errors);
    // A scene is named by letters, digits, '_' and '-' only, so that no name
    // reaches outside assets/scenes.
    static bool IsSceneName(const std::string& name);
    static constexpr const char* SCENE_NAME_RULE = "may hold only letters, digits, '_' and '-'";
    std::string ScenePath(const std::string& name) const { return assetsDir_ + "/scenes/" + name + ".json"; }

    // Builds a parsed scene into the current engine (one batch).
    static void BuildScene(const SceneDesc& scene);

private:
    std::string assetsDir_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    std::map<std::string, std::unique_ptr<Template>> failedTemplates_;
    std::map<std::string, std::unique_ptr<SceneDesc>> scenes_;
};

} // namespace tk::scene
