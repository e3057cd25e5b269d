#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/render/PerlinNoise.h"

namespace engine {

/// The sum of the camera shakes in progress, as offsets to lay over the camera's own pose at draw time.
class CameraShake {
public:
    /// Position (camera-local units) and rotation (pitch, yaw, roll in degrees) to add to the camera's pose.
    struct Offset {
        /// Local position offset.
        glm::vec3 position{0.0f};
        /// Euler offset in degrees (x pitch, y yaw, z roll).
        glm::vec3 rotation{0.0f};
    };

    /// A shaker whose noise is fixed by the seed, so a replay shakes the same way.
    explicit CameraShake(std::uint32_t seed = 1);

    /// Starts one shake: it grows to `magnitude` over `fadeInTime`, then dies out over `fadeOutTime` seconds;
    /// `roughness` is how fast it jitters (noise cycles per second).
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    /// Advances every shake in progress and drops the finished ones.
    void Update(float dt);
    /// The summed offset of the shakes in progress.
    Offset Current() const;
    /// Number of shakes in progress.
    std::size_t ActiveCount() const { return _shakes.size(); }
    /// Stops every shake at once.
    void Clear() { _shakes.clear(); }
    /// Lays an offset over a pose: the position moves in the pose's own frame, the rotation turns after it.
    static void Apply(const Offset& offset, glm::vec3& position, glm::quat& rotation);

    /// How much one unit of magnitude moves the camera, per local axis.
    glm::vec3 positionInfluence{0.15f};
    /// How many degrees one unit of magnitude turns the camera, per axis.
    glm::vec3 rotationInfluence{1.0f};

private:
    struct Shake {
        float magnitude = 0.0f;
        float roughness = 0.0f;
        float fadeIn = 0.0f;
        float fadeOut = 0.0f;
        float age = 0.0f;
        float tick = 0.0f;
        float lane = 0.0f;
    };

    static float Envelope(const Shake& shake);

    PerlinNoise _noise;
    std::vector<Shake> _shakes;
    std::uint32_t _next = 0;
};

}  // namespace engine
