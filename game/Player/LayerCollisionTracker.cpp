/*
 * Casts one ray per check and shifts the last result into the previous-check values, so that
 * callers can tell entering from leaving by comparing the two. The stored state changes only in
 * CheckLayer; the guides merely draw from it.
 */
#include "game/Player/LayerCollisionTracker.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/DebugDraw.h"

namespace Custom::Scripts::Player {

void LayerCollisionTracker::Describe(engine::Fields<LayerCollisionTracker>& f) {
    f.Field("_checkDistance", &LayerCollisionTracker::_checkDistance);
    f.Field("_layerToCheck", &LayerCollisionTracker::_layerToCheck);
}

void LayerCollisionTracker::CheckLayer() {
    // Must run before the new cast overwrites the flag.
    _isPreviouslyInLayer = _isCurrentlyInLayer;

    const engine::Node& node = GetNode();
    const engine::Vec3 origin = node.Position();
    const std::optional<engine::RaycastHit> hit =
        engine::PhysicsSystem::Of(GetScene())
            .Raycast(origin, -node.Up(), _checkDistance, static_cast<uint32_t>(_layerToCheck));
    _hitInfo = hit.value_or(engine::RaycastHit{});

    _previousTag = _currentTag;
    _isCurrentlyInLayer = hit.has_value();
    if (!hit) {
        _currentTag = std::string();
        return;
    }
    // Reached only on a hit, so after a miss these three still describe an older surface.
    _distance = glm::length(hit->point - origin);
    _normal = hit->normal;
    _point = hit->point;
    // A hit without a live collider counts as untagged, yet still as in the layer.
    _currentTag = hit->collider ? hit->collider->Owner().Tag() : std::string();
}

void LayerCollisionTracker::OnDrawGuides() {
    const engine::Node& node = GetNode();
    engine::DebugDraw::Line(node.Position(), node.Position() - node.Up() * _checkDistance, {0, 1, 0, 1});
    // A miss stores an empty hit whose point is the world origin; a marker there would point at nothing.
    if (!_hitInfo.collider.WasSet()) return;
    engine::DebugDraw::Sphere(_hitInfo.point, 0.1f, {1, 0, 0, 1});
}

}  // namespace Custom::Scripts::Player
