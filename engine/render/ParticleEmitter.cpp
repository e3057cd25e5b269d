/*
 * Wraps a ParticleSimulation as a component. The designer's values live twice, in the reflected
 * fields and in the simulation's settings: Sync copies fields to settings, Configure goes the
 * other way first and then syncs. Creation and edits pass through Sync, while enabling and
 * disabling start and clear the simulation. Calls that emit, step or draw hand over the node's
 * current world matrix, so the simulation keeps no pose of its own.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Node.h"
#include "engine/render/RenderTraits.h"

namespace engine {

namespace {

Color ToColor(const glm::vec4& v) {
    return {v.r, v.g, v.b, v.a};
}

}  // namespace

void ParticleEmitter::Burst::Describe(Fields<Burst>& f) {
    f.Field("_time", &Burst::_time);
    f.Field("_minCount", &Burst::_minCount);
    f.Field("_maxCount", &Burst::_maxCount);
    f.Field("_cycles", &Burst::_cycles);
    f.Field("_interval", &Burst::_interval);
}

void ParticleEmitter::Describe(Fields<ParticleEmitter>& f) {
    f.Field("_duration", &ParticleEmitter::_duration);
    f.Field("_looping", &ParticleEmitter::_looping);
    f.Field("_playOnAwake", &ParticleEmitter::_playOnAwake);
    f.Field("_startLifetime", &ParticleEmitter::_startLifetime);
    f.Field("_startSpeed", &ParticleEmitter::_startSpeed);
    f.Field("_startSize", &ParticleEmitter::_startSize);
    f.Field("_startRotation", &ParticleEmitter::_startRotation);
    f.Field("_rotationSpeed", &ParticleEmitter::_rotationSpeed);
    f.Field("_startColorMin", &ParticleEmitter::_startColorMin);
    f.Field("_startColorMax", &ParticleEmitter::_startColorMax);
    f.Field("_endSizeScale", &ParticleEmitter::_endSizeScale);
    f.Field("_endAlpha", &ParticleEmitter::_endAlpha);
    f.Field("_gravityModifier", &ParticleEmitter::_gravityModifier);
    f.Field("_maxParticles", &ParticleEmitter::_maxParticles);
    f.Field("_emissionRate", &ParticleEmitter::_emissionRate);
    f.Field("_bursts", &ParticleEmitter::_bursts);
    f.Field("_speedModifier", &ParticleEmitter::_speedModifier);
    f.Field("_shape", &ParticleEmitter::_shape);
    f.Field("_coneAngle", &ParticleEmitter::_coneAngle);
    f.Field("_radius", &ParticleEmitter::_radius);
    f.Field("_boxSize", &ParticleEmitter::_boxSize);
    f.Field("_simulationSpace", &ParticleEmitter::_simulationSpace);
    f.Field("_blend", &ParticleEmitter::_blend);
    f.Field("_square", &ParticleEmitter::_square);
    f.Field("_seed", &ParticleEmitter::_seed);
    f.Method("Play", &ParticleEmitter::Play);
    f.Method("Stop", &ParticleEmitter::Stop);
}

// Overwrites the settings in place and leaves the play state, the live particles and the random
// sequence alone. _square is not copied, because it is read straight from this component through
// Square(). A setting added to the fields needs a line here and one in Configure.
void ParticleEmitter::Sync() {
    ParticleSettings& s = _sim.Settings();
    s.duration = _duration;
    s.looping = _looping;
    s.playOnAwake = _playOnAwake;
    s.startLifetime = _startLifetime;
    s.startSpeed = _startSpeed;
    s.startSize = _startSize;
    s.startRotation = _startRotation;
    s.rotationSpeed = _rotationSpeed;
    s.startColorMin = ToVec4(_startColorMin);
    s.startColorMax = ToVec4(_startColorMax);
    s.endSizeScale = _endSizeScale;
    s.endAlpha = _endAlpha;
    s.gravityModifier = _gravityModifier;
    s.maxParticles = _maxParticles;
    s.emissionRate = _emissionRate;
    // The list is rebuilt from empty, otherwise every edit would append the bursts again.
    s.bursts.clear();
    for (const Burst& b : _bursts)
        s.bursts.push_back({b._time, b._minCount, b._maxCount, b._cycles, b._interval});
    s.speedModifier = _speedModifier;
    s.shape = _shape;
    s.coneAngle = _coneAngle;
    s.radius = _radius;
    s.boxSize = _boxSize;
    s.space = _simulationSpace;
    s.blend = _blend;
    s.seed = static_cast<std::uint32_t>(_seed);
}

// Passing this emitter's own Settings() works: everything is read into the fields before Sync
// writes back to the same object.
void ParticleEmitter::Configure(const ParticleSettings& s) {
    _duration = s.duration;
    _looping = s.looping;
    _playOnAwake = s.playOnAwake;
    _startLifetime = s.startLifetime;
    _startSpeed = s.startSpeed;
    _startSize = s.startSize;
    _startRotation = s.startRotation;
    _rotationSpeed = s.rotationSpeed;
    _startColorMin = ToColor(s.startColorMin);
    _startColorMax = ToColor(s.startColorMax);
    _endSizeScale = s.endSizeScale;
    _endAlpha = s.endAlpha;
    _gravityModifier = s.gravityModifier;
    _maxParticles = s.maxParticles;
    _emissionRate = s.emissionRate;
    _bursts.clear();
    for (const ParticleBurst& b : s.bursts)
        _bursts.push_back({b.time, b.minCount, b.maxCount, b.cycles, b.interval});
    _speedModifier = s.speedModifier;
    _shape = s.shape;
    _coneAngle = s.coneAngle;
    _radius = s.radius;
    _boxSize = s.boxSize;
    _simulationSpace = s.space;
    _blend = s.blend;
    // Large seeds survive the signed field: 4294967295 is kept as -1, and Sync casts it back to
    // 4294967295.
    _seed = static_cast<int>(s.seed);
    Sync();
    // Sync copies the seed but does not restart the random sequence, so that is done here.
    _sim.Reseed(s.seed);
}

void ParticleEmitter::OnCreate() {
    Sync();
    _sim.Reseed(static_cast<std::uint32_t>(_seed));
}

void ParticleEmitter::OnEnable() {
    // Turning an effect's object on replays it from the start, as designers expect of a shown effect.
    if (!_playOnAwake) return;
    // Play does nothing on a simulation that is already playing, so it must be stopped first for
    // the cycle to restart at 0. The random sequence is not reseeded, so it carries on from where
    // it was.
    _sim.Stop(/*clear=*/true);
    _sim.Play();
}

void ParticleEmitter::OnDisable() {
    _sim.Stop(/*clear=*/true);
}

void ParticleEmitter::OnEdit() {
    Sync();
}

void ParticleEmitter::Play() {
    _sim.Play();
}

void ParticleEmitter::Stop() {
    _sim.Stop();
}

void ParticleEmitter::Clear() {
    _sim.Stop(/*clear=*/true);
}

// Works while stopped too. In world space the particles stay where the node is now.
void ParticleEmitter::Emit(int count) {
    _sim.Emit(count, GetNode().LocalToWorld());
}

void ParticleEmitter::SetEmissionRate(float perSecond) {
    // The field is written along with the simulation, or the next Sync would bring the old rate
    // back.
    _emissionRate = perSecond;
    _sim.SetEmissionRate(perSecond);
}

void ParticleEmitter::SetSpeedModifier(float factor) {
    // Kept in both places for the same reason as the emission rate.
    _speedModifier = factor;
    _sim.SetSpeedModifier(factor);
}

void ParticleEmitter::Simulate(float dt) {
    _sim.Update(dt, GetNode().LocalToWorld());
}

void ParticleEmitter::AppendQuads(std::vector<ParticleQuad>& out) const {
    _sim.AppendQuads(out, GetNode().LocalToWorld());
}

}  // namespace engine
