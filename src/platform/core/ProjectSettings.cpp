/*
 * Keeps the project's layer names, tags, layer collision matrix and live object limit, and fills
 * them from a JSON file. Load first restores the defaults and then lays the file's values over
 * them, so a missing key or a rejected entry leaves the earlier value in place. Bad entries are
 * collected as error lines and do not stop the others from being applied. Layers are read before
 * the collision pairs, because the pairs refer to layers by name. The matrix holds one 32-bit word
 * per layer, and each change is written to both rows so that lookups are symmetric.
 */
#include "platform/core/ProjectSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/JsonReader.h"

namespace tk {

ProjectSettings& ProjectSettings::Get()
{
    // Starts from the defaults because a newly constructed object has an all-zero matrix, in which
    // no layers collide.
    static ProjectSettings settings = [] {
        ProjectSettings s;
        s.ResetToDefaults();
        return s;
    }();
    return settings;
}

void ProjectSettings::ResetToDefaults()
{
    layers_ = {};
    layers_[0] = "Default";
    tags_ = { "Untagged", "MainCamera" };
    collides_.fill(0xffffffffu);
    maxLiveObjects = DEFAULT_MAX_LIVE_OBJECTS;
}

int ProjectSettings::LayerFromName(std::string_view name) const
{
    // Unnamed slots are skipped, so an empty name gives -1 rather than the first free layer. If
    // two layers share a name, the lower index wins.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!layers_[i].empty() && layers_[i] == name)
            return i;
    return -1;
}

const std::string& ProjectSettings::LayerName(int layer) const
{
    // Static, so the reference returned for an out-of-range index outlives the call.
    static const std::string none;
    return layer >= 0 && layer < LAYER_COUNT ? layers_[layer] : none;
}

bool ProjectSettings::HasTag(std::string_view tag) const
{
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide)
{
    // Both indices must be 0 to 31. Clearing layers 1 and 3 in a full matrix leaves row 1 at
    // 0xfffffff7 and row 3 at 0xfffffffd.
    auto set = [&](int x, int y) {
        if (collide)
            collides_[x] |= 1u << y;
        else
            collides_[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

LayerMask ProjectSettings::GetMask(std::initializer_list<std::string_view> names) const
{
    LayerMask mask;
    // Unknown names add no bit, so a list without a single known name gives an empty mask.
    for (auto name : names)
        if (int layer = LayerFromName(name); layer >= 0)
            mask.value |= 1u << layer;
    return mask;
}

std::vector<std::string> ProjectSettings::Load(const std::string& path)
{
    std::vector<std::string> errors;
    ResetToDefaults();
    nlohmann::json doc;
    if (!JsonReader::ReadFile(path, doc, errors))
        return errors;
    if (!doc.is_object()) {
        errors.push_back(path + ": /: expected an object");
        return errors;
    }
    auto error = [&](const std::string& pointer, const std::string& what) {
        errors.push_back(path + ": " + pointer + ": " + what);
    };
    for (auto& [key, value] : doc.items())
        if (key != "layers" && key != "tags" && key != "ignoreCollisions" && key != "maxLiveObjects")
            error("/" + JsonPointerStep(key), "unknown key");

    if (auto it = doc.find("maxLiveObjects"); it != doc.end()) {
        if (!it->is_number_integer() || *it < MIN_LIVE_OBJECTS || *it > MAX_LIVE_OBJECTS)
            error("/maxLiveObjects",
                "expected an integer from " + std::to_string(MIN_LIVE_OBJECTS) + " to " + std::to_string(MAX_LIVE_OBJECTS));
        else
            maxLiveObjects = it->get<int>();
    }

    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) {
            error("/layers", "expected an object of layer index to name");
        } else {
            for (auto& [key, value] : it->items()) {
                char* end = nullptr;
                long index = std::strtol(key.c_str(), &end, 10);
                // strtol reads an empty key as 0, hence the separate test; "3x" leaves `end` at
                // the x and is refused.
                if (key.empty() || *end || index < 0 || index >= LAYER_COUNT)
                    error("/layers/" + JsonPointerStep(key), "layer index must be 0 to 31");
                else if (!value.is_string() || value.get<std::string>().empty())
                    error("/layers/" + JsonPointerStep(key), "expected a layer name");
                else
                    layers_[index] = value.get<std::string>();
            }
        }
    }
    if (auto it = doc.find("tags"); it != doc.end()) {
        if (!it->is_array()) {
            error("/tags", "expected an array of tag names");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                auto& tag = (*it)[i];
                // HasTag drops repeats, including a built-in tag that the file lists again.
                if (!tag.is_string())
                    error("/tags/" + std::to_string(i), "expected a tag name");
                else if (!HasTag(tag.get<std::string>()))
                    tags_.push_back(tag.get<std::string>());
            }
        }
    }
    // "ignoreCollisions": [["LayerA", "LayerB"], ...] pairs that never touch.
    if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        if (!it->is_array()) {
            error("/ignoreCollisions", "expected an array of layer pairs");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                auto& pair = (*it)[i];
                std::string pointer = "/ignoreCollisions/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    error(pointer, "expected two layer names");
                    continue;
                }
                int a = LayerFromName(pair[0].get<std::string>());
                int b = LayerFromName(pair[1].get<std::string>());
                if (a < 0 || b < 0)
                    error(pointer, "unknown layer");
                else
                    SetLayersCollide(a, b, false);
            }
        }
    }
    return errors;
}

} // namespace tk
