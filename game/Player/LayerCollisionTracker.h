#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/physics/RaycastHit.h"

namespace Custom::Scripts::Player {

/// A downward probe on the scooter: when asked, casts one ray along its own down direction (so it tilts
/// with the scooter) and keeps what it found, for this check and the one before.
class LayerCollisionTracker : public engine::Component {
public:
    /// Casts the ray and takes in its result; the previous-check values take the last ones first.
    void CheckLayer();

    /// The last cast hit something.
    bool IsCurrentlyInLayer() const { return _isCurrentlyInLayer; }
    /// The cast before it hit something.
    bool IsPreviouslyInLayer() const { return _isPreviouslyInLayer; }
    /// Tag of the object the last cast hit; empty after a miss, unset before the first check.
    const std::optional<std::string>& CurrentTag() const { return _currentTag; }
    /// The CurrentTag of the check before.
    const std::optional<std::string>& PreviousTag() const { return _previousTag; }
    /// Distance from the probe to the last hit point (kept through misses).
    float Distance() const { return _distance; }
    /// Surface normal at the last hit point (kept through misses).
    engine::Vec3 Normal() const { return _normal; }
    /// The last hit point, world space (kept through misses).
    engine::Vec3 Point() const { return _point; }

    /// Editor guides: the ray at its full length, and the last hit point.
    void OnDrawGuides() override;

    /// Fields by their code names.
    static void Describe(engine::Fields<LayerCollisionTracker>& f);

private:
    float _checkDistance = 0;
    int32_t _layerToCheck = 0;
    engine::RaycastHit _hitInfo;
    bool _isCurrentlyInLayer = false;
    bool _isPreviouslyInLayer = false;
    std::optional<std::string> _currentTag;
    std::optional<std::string> _previousTag;
    float _distance = 0;
    engine::Vec3 _normal{0};
    engine::Vec3 _point{0};
};

}  // namespace Custom::Scripts::Player
