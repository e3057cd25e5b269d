/*
 * Moves, retires and emits the particles of one emitter on the CPU, then turns the live ones into
 * quads for drawing. Update advances the particles already alive and erases the expired ones
 * before it emits, so a newborn is not moved twice; steady emission, bursts and Emit all end in
 * Spawn, which applies the particle cap. Random draws share one generator state, so adding,
 * removing or reordering a draw changes the particles that follow for a given seed. AppendQuads
 * changes no simulation state.
 */
#include "engine/render/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/RenderTraits.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// A cycle shorter than this would make the step loop spin; designers never want one anyway.
constexpr float kShortestCycle = 0.01f;

// Dividing each axis by its length removes the scale, so for a matrix without shear the transpose
// is the inverse, which Spawn and Update use to turn world gravity into emitter space. A
// zero-length axis stays zero instead of dividing by zero.
glm::mat3 RotationOf(const glm::mat4& m) {
    glm::mat3 r(m);
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(r[i]);
        r[i] = len > 0.0f ? r[i] / len : glm::vec3(0.0f);
    }
    return r;
}

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleSettings& settings) : _settings(settings) {
    Reseed(settings.seed);
}

void ParticleSimulation::Reseed(std::uint32_t seed) {
    // splitmix64 of the seed, so neighbouring seeds give unrelated sequences and the state is never zero.
    std::uint64_t z = static_cast<std::uint64_t>(seed) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    // Setting the lowest bit matters because the xorshift steps in Random01 would turn a zero
    // state into zero for good.
    _rng = (z ^ (z >> 31)) | 1ull;
}

// Keeps the top 24 bits of the scrambled state, which a float holds exactly, and divides by the
// largest such value, so both 0 and 1 can come out.
float ParticleSimulation::Random01() {
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    const std::uint64_t bits = (_rng * 0x2545f4914f6cdd1dull) >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float ParticleSimulation::Pick(const ParticleRange& range) {
    return range.min + (range.max - range.min) * Random01();
}

void ParticleSimulation::Play() {
    if (_playing) return;
    _playing = true;
    _time = 0.0f;
    _emitDebt = 0.0;
}

void ParticleSimulation::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

// The speed modifier scales the distance moved, not the stored velocity, so changing it later does
// not compound. Velocity is updated before position.
void ParticleSimulation::Advance(Particle& p, float dt, const glm::vec3& gravity) const {
    p.velocity += gravity * dt;
    p.position += p.velocity * (_settings.speedModifier * dt);
    p.rotation += p.spin * dt;
    p.age += dt;
}

// preAge is how long before the end of the current step the particle was born; it is moved that
// far at once. At the cap the return comes before the random draws.
void ParticleSimulation::Spawn(const glm::mat4& emitterWorld, float preAge) {
    if (static_cast<int>(_particles.size()) >= _settings.maxParticles) return;
    glm::vec3 position(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    switch (_settings.shape) {
        case ParticleShape::Box:
            position = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * _settings.boxSize;
            break;
        case ParticleShape::Cone: {
            // Uniform over the base disc; the farther out a particle starts, the more it leans out.
            const float angle = glm::two_pi<float>() * Random01();
            // The square root evens out the area: a draw of 0.25 gives r = 0.5, and the inner half
            // of the radius holds a quarter of the disc.
            const float r = std::sqrt(Random01());
            const float lean = glm::radians(std::clamp(_settings.coneAngle, 0.0f, 90.0f));
            position = glm::vec3(std::cos(angle), std::sin(angle), 0.0f) * (r * _settings.radius);
            // With a base disc the tilt grows with r: at 25 degrees, r = 0.5 leans 12.5. With no
            // radius, a further draw spreads directions evenly over the cone's solid angle.
            const float tilt =
                _settings.radius > 0.0f ? r * lean : std::acos(1.0f - Random01() * (1.0f - std::cos(lean)));
            direction =
                glm::vec3(std::cos(angle) * std::sin(tilt), std::sin(angle) * std::sin(tilt), std::cos(tilt));
            break;
        }
        case ParticleShape::Sphere: {
            const float z = Random01() * 2.0f - 1.0f;
            const float angle = glm::two_pi<float>() * Random01();
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = glm::vec3(std::cos(angle) * ring, std::sin(angle) * ring, z);
            // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
            // which encloses an eighth of the sphere.
            position = direction * (std::cbrt(Random01()) * _settings.radius);
            break;
        }
    }
    Particle p;
    p.velocity = direction * Pick(_settings.startSpeed);
    p.position = position;
    if (_settings.space == ParticleSpace::World) {
        p.position = glm::vec3(emitterWorld * glm::vec4(position, 1.0f));
        // Only the rotation is applied, so the emitter's scale moves the start position but does
        // not change the speed.
        p.velocity = RotationOf(emitterWorld) * p.velocity;
    }
    // The floor keeps AppendQuads from dividing by a zero lifetime.
    p.lifetime = std::max(Pick(_settings.startLifetime), 1e-4f);
    p.size = Pick(_settings.startSize);
    p.rotation = Pick(_settings.startRotation);
    p.spin = Pick(_settings.rotationSpeed);
    const glm::vec4 mix(Random01(), Random01(), Random01(), Random01());
    const glm::vec4 low = ToVec4(_settings.startColorMin), high = ToVec4(_settings.startColorMax);
    p.color = low + (high - low) * mix;
    if (preAge > 0.0f) {
        glm::vec3 gravity(0.0f, -kGravity * _settings.gravityModifier, 0.0f);
        if (_settings.space == ParticleSpace::Local)
            gravity = glm::transpose(RotationOf(emitterWorld)) * gravity;
        Advance(p, preAge, gravity);
    }
    // In a long step a particle can be born and expire before the step ends, so it is not stored.
    if (p.age >= p.lifetime) return;
    _particles.push_back(p);
}

void ParticleSimulation::Emit(int count, const glm::mat4& emitterWorld) {
    for (int i = 0; i < count; ++i)
        Spawn(emitterWorld, 0.0f);
}

void ParticleSimulation::FireBursts(float from, float to, float after, const glm::mat4& emitterWorld) {
    for (const ParticleBurst& burst : _settings.bursts) {
        for (int c = 0; c < std::max(burst.cycles, 1); ++c) {
            const float at = burst.time + static_cast<float>(c) * burst.interval;
            if (at < from || at >= to) continue;
            const int lo = std::min(burst.minCount, burst.maxCount);
            const int hi = std::max(burst.minCount, burst.maxCount);
            // Rounds to the nearest count: for 2 to 4, draws below 0.25 give 2, those up to 0.75
            // give 3 and the rest 4.
            const int count =
                lo + static_cast<int>(std::floor(Random01() * static_cast<float>(hi - lo) + 0.5f));
            for (int i = 0; i < count; ++i)
                Spawn(emitterWorld, to - at + after);
        }
    }
}

void ParticleSimulation::Update(float dt, const glm::mat4& emitterWorld) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    glm::vec3 gravity(0.0f, -kGravity * _settings.gravityModifier, 0.0f);
    if (_settings.space == ParticleSpace::Local) gravity = glm::transpose(RotationOf(emitterWorld)) * gravity;
    for (Particle& p : _particles)
        Advance(p, dt, gravity);
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_playing) return;

    const float duration = std::max(_settings.duration, kShortestCycle);
    float elapsed = 0.0f;
    // Splits dt at cycle ends: with a duration of 5, _time at 4.9 and dt 0.3, a looping emitter
    // runs a step of 0.1 with 0.2 left after it, then one of 0.2 from time 0.
    while (elapsed < dt && _playing) {
        const float leftInCycle = std::max(duration - _time, 0.0f);
        const bool endsCycle = dt - elapsed >= leftInCycle;
        const float step = endsCycle ? leftInCycle : dt - elapsed;
        const float after = dt - elapsed - step;
        const float rate = std::max(_settings.emissionRate, 0.0f);
        if (rate > 0.0f && step > 0.0f) {
            const double before = _emitDebt;
            // The fraction carries over between steps: at rate 10 and steps of 0.016 the debt
            // reaches 0.96 after six, and the seventh makes it 1.12, emitting one and keeping
            // 0.12. That particle was born 0.004 into the step, so it starts with an age of 0.012.
            _emitDebt += static_cast<double>(rate) * step;
            // The tiny bias keeps a rate that divides the step exactly from losing a particle to rounding.
            const auto count = static_cast<int>(std::floor(_emitDebt + 1e-6));
            _emitDebt = std::max(0.0, _emitDebt - count);
            for (int k = 0; k < count; ++k) {
                // Particles born early in the step have already moved on by its end, so a stream stays even.
                const auto bornAt = static_cast<float>((k + 1 - before) / rate);
                Spawn(emitterWorld, std::clamp(step - bornAt, 0.0f, step) + after);
            }
        }
        // The end of a cycle belongs to the next cycle's start, so a burst at 0 fires once per cycle.
        FireBursts(_time, _time + step, after, emitterWorld);
        elapsed += step;
        if (!endsCycle) {
            _time += step;
        } else if (_settings.looping) {
            _time = 0.0f;
        } else {
            _time = duration;
            _playing = false;
        }
    }
}

void ParticleSimulation::AppendQuads(std::vector<ParticleQuad>& out, const glm::mat4& emitterWorld) const {
    out.reserve(out.size() + _particles.size());
    const bool local = _settings.space == ParticleSpace::Local;
    for (const Particle& p : _particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        ParticleQuad q;
        q.position = local ? glm::vec3(emitterWorld * glm::vec4(p.position, 1.0f)) : p.position;
        q.size = p.size * (1.0f + (_settings.endSizeScale - 1.0f) * t);
        q.color = p.color;
        q.color.a *= 1.0f + (_settings.endAlpha - 1.0f) * t;
        q.rotation = p.rotation;
        const glm::vec3 velocity = p.velocity * _settings.speedModifier;
        if (_settings.fullAlphaSpeed > 0.0f)
            q.color.a *= std::min(1.0f, glm::length(velocity) / _settings.fullAlphaSpeed);
        if (_settings.stretch > 0.0f) {
            const glm::vec3 way = velocity * _settings.stretch;
            // The zero w leaves out the emitter's translation, since a streak is an offset and not
            // a point; rotation and scale still apply.
            q.stretch = local ? glm::vec3(emitterWorld * glm::vec4(way, 0.0f)) : way;
        }
        out.push_back(q);
    }
}

}  // namespace engine
