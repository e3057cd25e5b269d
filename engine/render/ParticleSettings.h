#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

/// Where new particles appear and which way they start moving.
enum class ParticleShape { Box, Cone, Sphere };
/// Whether live particles move with the emitter (Local) or stay where they were emitted (World).
enum class ParticleSpace { Local, World };
/// How particles are blended over the scene.
enum class ParticleBlend { Alpha, Additive };

/// A value picked uniformly between two bounds for every new particle.
struct ParticleRange {
    /// Lower bound.
    float min = 1.0f;
    /// Upper bound.
    float max = 1.0f;
};

/// A number of particles emitted at once at a time within the emitter's cycle, repeated `cycles` times.
struct ParticleBurst {
    /// Seconds after the start of the cycle.
    float time = 0.0f;
    /// Fewest particles of one burst.
    int minCount = 10;
    /// Most particles of one burst.
    int maxCount = 10;
    /// How many times the burst fires in one cycle.
    int cycles = 1;
    /// Seconds between repeats.
    float interval = 0.01f;
    /// Registers the fields as scene data names them.
    static void Describe(Fields<ParticleBurst>& f);
};

/// Everything an emitter's designer sets; the emitter component describes these fields directly.
struct ParticleSettings {
    /// Length of one emission cycle, seconds.
    float duration = 5.0f;
    /// Start a new cycle when one ends (else emission stops after one cycle).
    bool looping = true;
    /// Start playing as soon as the emitter comes alive.
    bool playOnAwake = true;
    /// Lifetime of a new particle, seconds.
    ParticleRange startLifetime{5.0f, 5.0f};
    /// Speed of a new particle along its shape's direction, units per second.
    ParticleRange startSpeed{5.0f, 5.0f};
    /// Size (quad edge) of a new particle, units.
    ParticleRange startSize{1.0f, 1.0f};
    /// Starting angle of a particle's quad, degrees.
    ParticleRange startRotation{0.0f, 0.0f};
    /// Spin of a particle's quad, degrees per second.
    ParticleRange rotationSpeed{0.0f, 0.0f};
    /// One bound of a new particle's colour (each channel picked between the two bounds).
    Color startColorMin;
    /// The other bound of a new particle's colour.
    Color startColorMax;
    /// Size at the end of a particle's life, as a factor of its start size.
    float endSizeScale = 1.0f;
    /// Alpha at the end of a particle's life, as a factor of its start alpha.
    float endAlpha = 1.0f;
    /// Seconds of travel a particle's streak spans: 0 draws round dots, more draws a streak behind it along
    /// its motion, as long as the way it covers in that time (so faster particles draw longer streaks).
    float stretch = 0.0f;
    /// Speed (units per second, speed modifier included) at which a particle shows its full alpha; slower
    /// ones are fainter in proportion. 0 leaves alpha independent of speed.
    float fullAlphaSpeed = 0.0f;
    /// Multiple of gravity (9.81 units/s² downwards) acting on particles.
    float gravityModifier = 0.0f;
    /// Most particles alive at once; emission beyond is dropped.
    int maxParticles = 1000;
    /// Particles emitted per second while playing.
    float emissionRate = 10.0f;
    /// Bursts within each cycle.
    std::vector<ParticleBurst> bursts;
    /// Multiplies every particle's speed while it moves (velocity over lifetime).
    float speedModifier = 1.0f;
    /// Emission shape.
    ParticleShape shape = ParticleShape::Cone;
    /// Half-angle of the cone's spread, degrees.
    float coneAngle = 25.0f;
    /// Radius of the cone's base or of the sphere.
    float radius = 1.0f;
    /// Size of the emission box.
    glm::vec3 boxSize{1.0f};
    /// Simulation space.
    ParticleSpace space = ParticleSpace::Local;
    /// Blending of the drawn quads.
    ParticleBlend blend = ParticleBlend::Alpha;
    /// Seed of the emitter's random numbers; the same seed and steps give the same particles.
    std::uint32_t seed = 1;
};

}  // namespace engine
