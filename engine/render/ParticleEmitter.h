#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSimulation.h"

namespace engine {

/// A particle effect at its node: emits along the node's +Z (cone), from a box or a sphere; simulated each
/// frame by the RenderSystem (also headless) and drawn as camera-facing quads.
class ParticleEmitter : public Component {
public:
    /// Registers the editor-set fields and the bindable Play and Stop.
    static void Describe(Fields<ParticleEmitter>& f);

    /// Starts emitting (a stopped emitter starts a new cycle).
    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    /// Stops emitting and removes the live particles.
    void Clear();
    /// True while emitting.
    bool IsPlaying() const { return _sim.IsPlaying(); }
    /// Emits a number of particles at once.
    void Emit(int count);
    /// Particles emitted per second (the constant emission rate over time).
    float EmissionRate() const { return _sim.EmissionRate(); }
    /// Changes the emission rate, also while playing.
    void SetEmissionRate(float perSecond);
    /// The velocity-over-lifetime speed modifier.
    float SpeedModifier() const { return _sim.SpeedModifier(); }
    /// Changes the speed modifier; live particles speed up or slow down at once.
    void SetSpeedModifier(float factor);
    /// Number of live particles.
    std::size_t ParticleCount() const { return _sim.Count(); }
    /// Replaces every setting (code-built effects), keeping the play state.
    void Configure(const ParticleSettings& settings);
    /// The current settings.
    const ParticleSettings& Settings() const { return _sim.Settings(); }

    /// Advances the simulation at the node's current pose (called by the RenderSystem).
    void Simulate(float dt);
    /// Appends the drawable quads of the live particles.
    void AppendQuads(std::vector<ParticleQuad>& out) const;
    /// Draw as hard-edged squares (confetti) rather than soft dots.
    bool Square() const { return _square; }

    /// Takes the editor-set values.
    void OnCreate() override;
    /// Plays from the start when set to play on awake.
    void OnEnable() override;
    /// Stops and clears.
    void OnDisable() override;
    /// Takes the edited values.
    void OnEdit() override;

private:
    void Sync();

    // The designer's settings as the scene data set them; the simulation runs a copy, taken on creation and
    // on every edit.
    ParticleSettings _settings;
    bool _square = false;

    ParticleSimulation _sim;
};

}  // namespace engine
