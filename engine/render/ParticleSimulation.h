#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/ParticleSettings.h"

namespace engine {

/// The particles of one emitter, simulated on the CPU with fixed or variable steps; the same settings, seed
/// and steps give the same particles.
class ParticleSimulation {
public:
    /// One live particle. Positions and velocities are in emitter space for local simulation, else in the
    /// world.
    struct Particle {
        /// Position.
        glm::vec3 position{0.0f};
        /// Velocity, before the speed modifier.
        glm::vec3 velocity{0.0f};
        /// Seconds since emission.
        float age = 0.0f;
        /// Seconds it lives.
        float lifetime = 1.0f;
        /// Start size.
        float size = 1.0f;
        /// Quad angle, degrees.
        float rotation = 0.0f;
        /// Quad spin, degrees per second.
        float spin = 0.0f;
        /// Start colour.
        glm::vec4 color{1.0f};
    };

    /// An emitter with the given settings, stopped.
    explicit ParticleSimulation(const ParticleSettings& settings = {});

    /// The designer's settings; emission rate and speed modifier are also reachable through their setters.
    ParticleSettings& Settings() { return _settings; }
    /// The designer's settings.
    const ParticleSettings& Settings() const { return _settings; }

    /// Starts emitting; a stopped emitter starts a new cycle, a playing one goes on.
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear` removes them at once.
    void Stop(bool clear = false);
    /// True while the emitter emits.
    bool IsPlaying() const { return _playing; }
    /// True while it emits or has particles alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    /// Sets the particles emitted per second; takes effect from the next step.
    void SetEmissionRate(float perSecond) { _settings.emissionRate = perSecond; }
    /// Particles emitted per second.
    float EmissionRate() const { return _settings.emissionRate; }
    /// Sets the factor on every particle's speed, live ones included.
    void SetSpeedModifier(float factor) { _settings.speedModifier = factor; }
    /// The factor on every particle's speed.
    float SpeedModifier() const { return _settings.speedModifier; }
    /// Resets the random numbers to a seed.
    void Reseed(std::uint32_t seed);

    /// Advances by dt seconds with the emitter at `emitterWorld`: ages, moves and retires particles, then
    /// emits.
    void Update(float dt, const glm::mat4& emitterWorld = glm::mat4(1.0f));
    /// Emits `count` particles at once (up to the maximum), whether playing or not.
    void Emit(int count, const glm::mat4& emitterWorld = glm::mat4(1.0f));
    /// Removes every live particle.
    void Clear() { _particles.clear(); }

    /// The live particles.
    const std::vector<Particle>& Particles() const { return _particles; }
    /// Number of live particles.
    std::size_t Count() const { return _particles.size(); }
    /// Seconds into the current cycle.
    float CycleTime() const { return _time; }
    /// Appends the drawable quads of the live particles, in world space.
    void AppendQuads(std::vector<ParticleQuad>& out, const glm::mat4& emitterWorld = glm::mat4(1.0f)) const;

private:
    float Random01();
    float Pick(const ParticleRange& range);
    void Spawn(const glm::mat4& emitterWorld, float preAge);
    void Advance(Particle& p, float dt, const glm::vec3& gravity) const;
    void FireBursts(float from, float to, float after, const glm::mat4& emitterWorld);

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    std::uint64_t _rng = 0;
    double _emitDebt = 0.0;
    float _time = 0.0f;
    bool _playing = false;
};

}  // namespace engine
