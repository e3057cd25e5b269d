#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ErrorSink.h"

namespace engine {

/// The project-wide settings of assets/project.json: tags, named layers and which pairs of them collide, the
/// physics step, gravity and the scenes by name.
struct ProjectSettings {
    /// Number of layers; a layer is an index below this.
    static constexpr int kLayerCount = 32;

    /// Every tag an object may carry ("Untagged" included).
    std::vector<std::string> tags;
    /// Layer names by index; an empty name is an unused layer.
    std::array<std::string, kLayerCount> layers;
    /// Bit b of collisionMasks[a] is set when layer a collides with layer b (always symmetric).
    std::array<uint32_t, kLayerCount> collisionMasks;
    /// Seconds of one physics step.
    float physicsStep = 0.02f;
    /// Acceleration of gravity, world units per second squared.
    Vec3 gravity{0, -9.81f, 0};
    /// Height under which a falling dynamic body is put to sleep (PhysicsWorld::SetFallLimit); none by
    /// default.
    std::optional<float> fallLimit;
    /// Scene files (relative to the assets folder) by scene name.
    std::map<std::string, std::string> scenes;
    /// The scene the game starts in.
    std::string bootScene;
    /// The colour a window shows as soon as it opens, before the driver and the boot scene are ready: the
    /// loading screen's own background. Fully transparent (the default): the window waits for the boot
    /// scene's first frame.
    Color bootColor{0, 0, 0, 0};

    /// The layer of that name, or -1.
    int LayerIndex(std::string_view name) const;
    /// The name of a layer ("" for an unused or out-of-range index).
    const std::string& LayerName(int index) const;
    /// True when colliders on layers a and b meet (false for out-of-range layers).
    bool CollidesWith(int a, int b) const;
    /// The layers a collider on `layer` meets, as a bit mask.
    uint32_t CollisionMask(int layer) const;
    /// Bit mask of the named layers (unknown names are left out).
    uint32_t LayerMask(const std::vector<std::string>& names) const;
    /// True when the tag is in the list.
    bool HasTag(std::string_view tag) const;
    /// The file of a scene by name, or nothing.
    std::optional<std::string> SceneFile(const std::string& name) const;

    /// The settings the game was built with, used until SetCurrent is called.
    static ProjectSettings Defaults();
    /// The settings in effect (Defaults() until set).
    static const ProjectSettings& Current();
    /// Makes `settings` the ones in effect.
    static void SetCurrent(const ProjectSettings& settings);

    /// Reads settings from the text of project.json; reports every problem and returns nothing if any.
    static std::optional<ProjectSettings> Parse(std::string_view content, const std::string& fileName,
                                                ErrorSink& errors);
    /// Reads settings from a file.
    static std::optional<ProjectSettings> Load(const std::string& path, ErrorSink& errors);
};

}  // namespace engine
