#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/render/CameraMath.h"

namespace engine {
class MeshRenderer;
}

/// Keeps the view of the scooter and its riders clear: whatever is in the way, or so close to the camera
/// that it would fill the picture, is hidden until it is out of the way again. Track elements get there as
/// the scooter passes them (a gate frame over a long crowd, the finish banner during the finish swing), and
/// any part of a passed one drawn over the crowd counts; what lies ahead always stays in sight. Scenery is
/// placed clear of every framing, so a prop counts when it crosses a line from the camera to the crowd, and
/// it is also written to the trace as "blocked".
class ViewClearance : public engine::Component {
public:
    /// An axis-aligned box in the world.
    struct Box {
        engine::Vec3 min{0};  ///< lowest corner
        engine::Vec3 max{0};  ///< highest corner
    };

    /// Hides what is in the way this frame and shows again what no longer is.
    void OnLateUpdate() override;

    /// The world box around a mesh as drawn (empty, min above max, when it has no vertices).
    static Box MeshBox(const engine::MeshRenderer& mesh);
    /// Whether the segment from `from` to `to` passes through `box`.
    static bool SegmentCrosses(const Box& box, engine::Vec3 from, engine::Vec3 to);
    /// The points of `target` the camera must see: its centre and its corners drawn a little inward.
    static std::vector<engine::Vec3> SightPoints(const Box& target);
    /// Whether `box` covers part of `target` in the picture of `camera`: their outlines on the screen
    /// overlap and some of it stands nearer than the far side of the target.
    static bool Covers(const engine::CameraMath& camera, const Box& box, const Box& target);

    /// Fields by their code names.
    static void Describe(engine::Fields<ViewClearance>& f);

private:
    struct Blocker {
        engine::Ref<engine::Component> drawn;  // a mesh renderer or a world-space canvas
        bool scenery = false;
        bool hidden = false;  // hidden by us, so ours to show again
        bool reported = false;
        Box box;              // where scenery stands: it never moves, so it is measured once
        bool isMesh = false;  // a mesh renderer, not a canvas
        // A track element's mesh is measured again only when its world pose may have moved or its mesh
        // changed; a canvas's rect can change size on its own, so a canvas is measured every frame.
        uint64_t measuredVersion = ~0ull;
        std::uint64_t measuredMesh = ~0ull;
    };
    /// One of the meshes the camera must see, with its mesh's own extent.
    struct TargetMesh {
        engine::Ref<engine::MeshRenderer> mesh;
        std::uint64_t meshKey = ~0ull;  // which mesh `local` was measured for
        Box local;
    };

    void Gather();
    void GatherTarget(const engine::SceneObject& scooter);
    Box TargetBox();
    bool NearTheEye(const Box& box, engine::Vec3 eye) const;
    bool CrossesTheSight(const Box& box, engine::Vec3 eye, const std::vector<engine::Vec3>& sight) const;

    engine::Ref<engine::SceneObject> _scenery;
    std::vector<engine::Ref<engine::SceneObject>> _trackElements;
    float _nearDistance = 1.5f;
    float _margin = 0.1f;

    std::vector<Blocker> _blockers;
    bool _gathered = false;
    // The scooter's meshes, riders included, found again only when the scene's objects change.
    std::vector<TargetMesh> _target;
    uint64_t _targetStructure = ~0ull;
};
