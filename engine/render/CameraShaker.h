#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/CameraShake.h"

namespace engine {

/// Shakes the camera it sits on: the RenderSystem advances it every frame and lays its offset over the
/// camera's pose when drawing, so the node itself (and screen conversions) never move.
class CameraShaker : public Component {
public:
    /// Registers the editor-set fields.
    static void Describe(Fields<CameraShaker>& f);

    /// The current context's live shaker created last, or nullptr: the entry point for gameplay code that
    /// shakes "the camera".
    static CameraShaker* Instance();

    /// Starts one shake: up to `magnitude` over `fadeInTime`, dying out over `fadeOutTime` seconds, jittering
    /// `roughness` times per second.
    void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    /// Advances the shakes in progress (called by the RenderSystem).
    void Advance(float dt);
    /// The summed offset of the shakes in progress.
    CameraShake::Offset Offset() const { return _shake.Current(); }
    /// Number of shakes in progress.
    std::size_t ActiveShakes() const { return _shake.ActiveCount(); }

    /// Becomes the instance and takes the editor-set influences.
    void OnCreate() override;
    /// Stops being the instance.
    void OnDestroy() override;
    /// Takes the edited influences.
    void OnEdit() override;

    /// Local position moved by one unit of magnitude, per axis.
    Vec3 _positionInfluence{0.15f};
    /// Degrees turned by one unit of magnitude, per axis.
    Vec3 _rotationInfluence{1.0f};

private:
    CameraShake _shake;
};

}  // namespace engine
