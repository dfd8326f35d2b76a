#pragma once
// Tags, layers and the layer collision matrix of the project
// (assets/project.json), read once at start.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct LayerMask {
    uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask Everything() { return { 0xffffffffu }; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

class ProjectSettings {
public:
    static constexpr int LAYER_COUNT = 32;

    // Loads assets/project.json; returns the errors found (empty on success).
    std::vector<std::string> Load(const std::string& path);
    // Built-in defaults: the layer "Default" and the tag "Untagged" only.
    void ResetToDefaults();

    // -1 when no layer has that name.
    int LayerFromName(std::string_view name) const;
    const std::string& LayerName(int layer) const;
    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& tags() const { return tags_; }
    // Whether colliders on the two layers collide with each other.
    bool LayersCollide(int a, int b) const { return (collides_[a] >> b) & 1u; }
    void SetLayersCollide(int a, int b, bool collide);
    // Mask of every layer that collides with `layer`.
    LayerMask CollisionMask(int layer) const { return { collides_[layer] }; }
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;

    static ProjectSettings& Get();

    // How many objects may be alive at once before the game stops with an
    // error: a template that keeps cloning itself would otherwise eat all
    // memory. The game itself keeps about a thousand.
    static constexpr int DEFAULT_MAX_LIVE_OBJECTS = 100000;
    static constexpr int MIN_LIVE_OBJECTS = 100;
    static constexpr int MAX_LIVE_OBJECTS = 10000000;
    int maxLiveObjects = DEFAULT_MAX_LIVE_OBJECTS;

private:
    std::array<std::string, LAYER_COUNT> layers_ {};
    std::vector<std::string> tags_ { "Untagged" };
    std::array<uint32_t, LAYER_COUNT> collides_ {};
};

} // namespace tk
