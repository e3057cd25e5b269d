/*
 * Connects a particle simulation to a scene node: the component holds the editable settings,
 * copies them into the simulation, and passes the node's world matrix along whenever particles are
 * emitted, advanced or turned into quads. Enabling and disabling drive playback, while Simulate
 * and AppendQuads are separate steps, so advancing time produces no quads by itself. The settings
 * exist twice, and each change made here must reach both copies.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Node.h"
#include "engine/render/RenderTraits.h"

namespace engine {

// The registered names carry a leading underscore that the struct's members lack, so the two must
// be matched by hand when either changes.
void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
    f.Field("_time", &ParticleBurst::time);
    f.Field("_minCount", &ParticleBurst::minCount);
    f.Field("_maxCount", &ParticleBurst::maxCount);
    f.Field("_cycles", &ParticleBurst::cycles);
    f.Field("_interval", &ParticleBurst::interval);
}

// Most entries use a pair of member pointers to reach through _settings into ParticleSettings, so
// the settings struct appears as flat fields of the component.
void ParticleEmitter::Describe(Fields<ParticleEmitter>& f) {
    f.Field("_duration", &ParticleEmitter::_settings, &ParticleSettings::duration);
    f.Field("_looping", &ParticleEmitter::_settings, &ParticleSettings::looping);
    f.Field("_playOnAwake", &ParticleEmitter::_settings, &ParticleSettings::playOnAwake);
    f.Field("_startLifetime", &ParticleEmitter::_settings, &ParticleSettings::startLifetime);
    f.Field("_startSpeed", &ParticleEmitter::_settings, &ParticleSettings::startSpeed);
    f.Field("_startSize", &ParticleEmitter::_settings, &ParticleSettings::startSize);
    f.Field("_startRotation", &ParticleEmitter::_settings, &ParticleSettings::startRotation);
    f.Field("_rotationSpeed", &ParticleEmitter::_settings, &ParticleSettings::rotationSpeed);
    f.Field("_startColorMin", &ParticleEmitter::_settings, &ParticleSettings::startColorMin);
    f.Field("_startColorMax", &ParticleEmitter::_settings, &ParticleSettings::startColorMax);
    f.Field("_endSizeScale", &ParticleEmitter::_settings, &ParticleSettings::endSizeScale);
    f.Field("_endAlpha", &ParticleEmitter::_settings, &ParticleSettings::endAlpha);
    f.Field("_stretch", &ParticleEmitter::_settings, &ParticleSettings::stretch);
    f.Field("_fullAlphaSpeed", &ParticleEmitter::_settings, &ParticleSettings::fullAlphaSpeed);
    f.Field("_gravityModifier", &ParticleEmitter::_settings, &ParticleSettings::gravityModifier);
    f.Field("_maxParticles", &ParticleEmitter::_settings, &ParticleSettings::maxParticles);
    f.Field("_emissionRate", &ParticleEmitter::_settings, &ParticleSettings::emissionRate);
    f.Field("_bursts", &ParticleEmitter::_settings, &ParticleSettings::bursts);
    f.Field("_speedModifier", &ParticleEmitter::_settings, &ParticleSettings::speedModifier);
    f.Field("_shape", &ParticleEmitter::_settings, &ParticleSettings::shape);
    f.Field("_coneAngle", &ParticleEmitter::_settings, &ParticleSettings::coneAngle);
    f.Field("_radius", &ParticleEmitter::_settings, &ParticleSettings::radius);
    f.Field("_boxSize", &ParticleEmitter::_settings, &ParticleSettings::boxSize);
    // Registered under a longer name than the member it sets, which is plain space.
    f.Field("_simulationSpace", &ParticleEmitter::_settings, &ParticleSettings::space);
    f.Field("_blend", &ParticleEmitter::_settings, &ParticleSettings::blend);
    // Belongs to the component rather than to ParticleSettings, so Sync does not carry it into the
    // simulation.
    f.Field("_square", &ParticleEmitter::_square);
    f.Field("_seed", &ParticleEmitter::_settings, &ParticleSettings::seed);
    f.Method("Play", &ParticleEmitter::Play);
    f.Method("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::Sync() {
    // The simulation keeps settings of its own so that it also runs without a component; the setters of the
    // emission rate and speed modifier change both, so the whole copy loses nothing.
    _sim.Settings() = _settings;
}

// Replaces all settings at once, then reseeds because the new settings bring their own seed.
void ParticleEmitter::Configure(const ParticleSettings& s) {
    _settings = s;
    Sync();
    _sim.Reseed(s.seed);
}

void ParticleEmitter::OnCreate() {
    Sync();
    _sim.Reseed(_settings.seed);
}

// Does nothing without playOnAwake; such an effect waits for a call to Play.
void ParticleEmitter::OnEnable() {
    // Turning an effect's object on replays it from the start, as designers expect of a shown effect.
    if (!_settings.playOnAwake) return;
    // Clearing first drops particles left from an earlier run, so they don't mix with the new one.
    _sim.Stop(/*clear=*/true);
    _sim.Play();
}

void ParticleEmitter::OnDisable() {
    _sim.Stop(/*clear=*/true);
}

// Copies the settings without reseeding, unlike OnCreate and Configure.
void ParticleEmitter::OnEdit() {
    Sync();
}

void ParticleEmitter::Play() {
    _sim.Play();
}

// Stops without asking for a clear, which is what sets it apart from Clear.
void ParticleEmitter::Stop() {
    _sim.Stop();
}

void ParticleEmitter::Clear() {
    _sim.Stop(/*clear=*/true);
}

// Reads the node's matrix at the moment of the call, so a burst uses the pose the node has now.
void ParticleEmitter::Emit(int count) {
    _sim.Emit(count, GetNode().LocalToWorld());
}

// Writes both copies: a rate set only in the simulation would be overwritten by the next Sync.
void ParticleEmitter::SetEmissionRate(float perSecond) {
    _settings.emissionRate = perSecond;
    _sim.SetEmissionRate(perSecond);
}

// Kept in both copies for the same reason as the emission rate.
void ParticleEmitter::SetSpeedModifier(float factor) {
    _settings.speedModifier = factor;
    _sim.SetSpeedModifier(factor);
}

void ParticleEmitter::Simulate(float dt) {
    _sim.Update(dt, GetNode().LocalToWorld());
}

void ParticleEmitter::AppendQuads(std::vector<ParticleQuad>& out) const {
    _sim.AppendQuads(out, GetNode().LocalToWorld());
}

}  // namespace engine
