/*
 * Checks particle emission, ageing, motion and the quads handed over for drawing. Particles come
 * either from Play followed by repeated Update calls, which emit by rate and bursts, or from Emit,
 * which adds an exact number without playing. Tests of counts use the first way with motionless
 * particles, and tests of motion mostly use the second with a single particle. Where the emitter
 * is moved or turned, its matrix goes into Update and AppendQuads as well, because the placement
 * of quads depends on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/ParticleSimulation.h"

namespace {

// Long-lived, motionless particles, so counts show emission alone.
engine::ParticleSettings Counting(float rate) {
    // The lifetime of 100 and duration of 1000 far exceed the simulated time of these tests, so no
    // particle retires and no cycle ends unless a test overrides them. The count then equals the
    // number emitted.
    engine::ParticleSettings s;
    s.emissionRate = rate;
    s.startLifetime = {100.0f, 100.0f};
    s.startSpeed = {0.0f, 0.0f};
    s.duration = 1000.0f;
    return s;
}

// Takes equal steps and passes the same emitter matrix to each, so an emitter that moves needs a
// separate call per position.
void Advance(engine::ParticleSimulation& sim, float dt, int steps, const glm::mat4& world = glm::mat4(1.0f)) {
    for (int i = 0; i < steps; ++i)
        sim.Update(dt, world);
}

TEST(ParticleSimulation, EmitsRateTimesTimeWithFixedSteps) {
    struct Case {
        float rate;
        float dt;
        int steps;
        std::size_t expected;
    };
    // The expected count is rate times dt times steps, with fractions carried between steps and
    // only whole particles emitted. At rate 0.5 and dt 0.25, seven steps add up to 0.875 and give
    // none, while the eighth reaches 1.0 and gives one.
    const Case cases[] = {
        {10.0f, 0.1f, 10, 10},          {30.0f, 1.0f / 60.0f, 60, 30}, {7.0f, 0.02f, 50, 7},
        {45.0f, 1.0f / 30.0f, 90, 135}, {0.5f, 0.25f, 7, 0},           {0.5f, 0.25f, 8, 1},
        {0.0f, 0.1f, 100, 0},
    };
    for (const Case& c : cases) {
        engine::ParticleSimulation sim(Counting(c.rate));
        sim.Play();
        Advance(sim, c.dt, c.steps);
        EXPECT_EQ(sim.Count(), c.expected) << "rate " << c.rate << " dt " << c.dt << " steps " << c.steps;
    }
}

TEST(ParticleSimulation, RateChangedWhilePlayingAppliesFromTheNextStep) {
    engine::ParticleSimulation sim(Counting(10.0f));
    sim.Play();
    Advance(sim, 0.05f, 20);
    EXPECT_EQ(sim.Count(), 10u);
    // The first second emitted 10 and the next adds 40, making 50. Applying the new rate to time
    // already played would give a higher count.
    sim.SetEmissionRate(40.0f);
    EXPECT_EQ(sim.EmissionRate(), 40.0f);
    Advance(sim, 0.05f, 20);
    EXPECT_EQ(sim.Count(), 50u);
}

TEST(ParticleSimulation, NotPlayingEmitsNothingAndStopLetsParticlesLiveOut) {
    engine::ParticleSettings s = Counting(20.0f);
    s.startLifetime = {1.0f, 1.0f};
    engine::ParticleSimulation sim(s);
    // Time passes before Play, yet nothing may be emitted or saved up: the count after Play is 20
    // times 0.5 seconds, exactly 10.
    Advance(sim, 0.1f, 10);
    EXPECT_EQ(sim.Count(), 0u);
    EXPECT_FALSE(sim.IsPlaying());

    sim.Play();
    Advance(sim, 0.1f, 5);
    EXPECT_TRUE(sim.IsPlaying());
    EXPECT_EQ(sim.Count(), 10u);
    sim.Stop();
    EXPECT_FALSE(sim.IsPlaying());
    EXPECT_TRUE(sim.IsAlive());
    Advance(sim, 0.1f, 7);  // the first ones have lived their second, the last ones have not
    EXPECT_GT(sim.Count(), 0u);
    EXPECT_LT(sim.Count(), 10u);
    // This brings the time since Stop to 1.1 seconds, so even the newest particles have outlived
    // their one second.
    Advance(sim, 0.1f, 4);
    EXPECT_EQ(sim.Count(), 0u);
    EXPECT_FALSE(sim.IsAlive());

    sim.Play();
    Advance(sim, 0.1f, 5);
    // With clear set, the particles go at once, with no further Update needed.
    sim.Stop(/*clear=*/true);
    EXPECT_EQ(sim.Count(), 0u);
}

TEST(ParticleSimulation, LifetimeRetiresParticlesIntoASteadyCount) {
    engine::ParticleSettings s = Counting(10.0f);
    // A lifetime halfway between the step multiples 0.5 and 0.6 keeps rounding in the summed ages
    // from tipping a particle to the other side.
    s.startLifetime = {0.55f, 0.55f};
    engine::ParticleSimulation sim(s);
    sim.Play();
    Advance(sim, 0.1f, 30);
    // Ages 0, 0.1 .. 0.5 are alive; 0.6 is not.
    EXPECT_EQ(sim.Count(), 6u);
    for (const auto& p : sim.Particles())
        EXPECT_LT(p.age, 0.55f);
}

TEST(ParticleSimulation, MaxParticlesCapsEmission) {
    engine::ParticleSettings s = Counting(1000.0f);
    s.maxParticles = 50;
    // The first step alone asks for 30 from the burst and about 100 from the rate, well over the
    // cap. Nothing retires within the run, so the count must sit at exactly 50.
    s.bursts = {{0.0f, 30, 30, 1, 0.01f}};
    engine::ParticleSimulation sim(s);
    sim.Play();
    Advance(sim, 0.1f, 10);
    EXPECT_EQ(sim.Count(), 50u);
}

TEST(ParticleSimulation, OneShotCycleStopsAfterItsDurationAndLoopingRefiresBursts) {
    engine::ParticleSettings once = Counting(10.0f);
    once.duration = 1.0f;
    once.looping = false;
    engine::ParticleSimulation oneShot(once);
    oneShot.Play();
    // Three seconds are simulated but emission ends with the one-second cycle, so the count stays
    // at 10 times 1.
    Advance(oneShot, 0.1f, 30);
    EXPECT_EQ(oneShot.Count(), 10u);
    EXPECT_FALSE(oneShot.IsPlaying());

    engine::ParticleSettings loop = Counting(0.0f);
    loop.duration = 1.0f;
    // The second burst fires 3 particles at 0.5 and 3 more 0.2 later, so a full cycle yields 20 +
    // 6. Over 2.6 seconds that makes 60 + 12 + 3 = 75.
    loop.bursts = {{0.0f, 20, 20, 1, 0.01f}, {0.5f, 3, 3, 2, 0.2f}};
    engine::ParticleSimulation looping(loop);
    looping.Play();
    Advance(looping, 0.1f, 26);  // cycles start at 0, 1 and 2; the third gets past 0.5 but not 0.7
    EXPECT_EQ(looping.Count(), 3u * 20u + 2u * 6u + 3u);
    EXPECT_TRUE(looping.IsPlaying());
}

TEST(ParticleSimulation, SpeedModifierScalesMotionOfLiveParticles) {
    engine::ParticleSettings s;
    s.emissionRate = 0.0f;
    s.shape = engine::ParticleShape::Box;
    // A box of zero size puts the particle exactly at the origin, so its position measures travel
    // alone.
    s.boxSize = glm::vec3(0.0f);
    s.startSpeed = {2.0f, 2.0f};
    s.startLifetime = {10.0f, 10.0f};
    engine::ParticleSimulation sim(s);
    sim.Emit(1);
    Advance(sim, 0.01f, 100);
    EXPECT_NEAR(sim.Particles()[0].position.z, 2.0f, 1e-3f);
    // The modifier acts on a particle already in flight: one second at 2 units gives 2.0, then one
    // second at a quarter of that adds 0.5. Rescaling the whole path would not end at 2.5.
    sim.SetSpeedModifier(0.25f);
    Advance(sim, 0.01f, 100);
    EXPECT_NEAR(sim.Particles()[0].position.z, 2.5f, 1e-3f);
}

TEST(ParticleSimulation, GravityModifierPullsDownInTheWorldEvenForLocalSimulation) {
    engine::ParticleSettings s;
    s.emissionRate = 0.0f;
    s.shape = engine::ParticleShape::Box;
    s.boxSize = glm::vec3(0.0f);
    s.startSpeed = {0.0f, 0.0f};
    s.startLifetime = {10.0f, 10.0f};
    s.gravityModifier = 1.0f;
    // The emitter is rolled onto its side, so world down is not its local down.
    const glm::mat4 rolled = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    engine::ParticleSimulation sim(s);
    sim.Emit(1, rolled);
    // Update needs the same rolled matrix as Emit and AppendQuads, since world down can only be
    // turned into the emitter's space by knowing how the emitter stands.
    Advance(sim, 0.01f, 100, rolled);
    std::vector<engine::ParticleQuad> quads;
    sim.AppendQuads(quads, rolled);
    ASSERT_EQ(quads.size(), 1u);
    // Semi-implicit steps fall a little further than the closed form 0.5 g t².
    EXPECT_NEAR(quads[0].position.y, -0.5f * 9.81f, 0.1f);
    // Gravity along the emitter's local down would show up here, because the roll turns local -Y
    // into world +X.
    EXPECT_NEAR(quads[0].position.x, 0.0f, 1e-3f);
}

TEST(ParticleSimulation, ShapesPlaceAndAimNewParticles) {
    struct Case {
        engine::ParticleShape shape;
        const char* name;
    };
    for (const Case c :
         {Case{engine::ParticleShape::Cone, "cone"}, Case{engine::ParticleShape::Sphere, "sphere"},
          Case{engine::ParticleShape::Box, "box"}}) {
        engine::ParticleSettings s;
        s.shape = c.shape;
        s.radius = 2.0f;
        s.coneAngle = 30.0f;
        s.boxSize = {1.0f, 2.0f, 3.0f};
        s.startSpeed = {1.0f, 1.0f};
        s.startLifetime = {10.0f, 10.0f};
        engine::ParticleSimulation sim(s);
        // No Update follows, so the positions checked below are the spawn points themselves.
        sim.Emit(500);
        ASSERT_EQ(sim.Count(), 500u) << c.name;
        for (const auto& p : sim.Particles()) {
            EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f) << c.name;
            switch (c.shape) {
                case engine::ParticleShape::Cone:
                    EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
                    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
                    // Velocities have length 1, so z is the cosine of the angle to the +Z axis;
                    // staying within 30 degrees means z is at least about 0.866.
                    EXPECT_GE(p.velocity.z, std::cos(glm::radians(30.0f)) - 1e-4f);
                    break;
                case engine::ParticleShape::Sphere:
                    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
                    // A positive dot product means the particle flies away from the centre. The
                    // small negative margin allows for rounding when it spawns very near the
                    // centre.
                    EXPECT_GT(glm::dot(p.position, p.velocity), -1e-5f);
                    break;
                case engine::ParticleShape::Box:
                    // The box size is a full extent centred on the emitter, so the limits are half
                    // of 1, 2 and 3.
                    EXPECT_LE(std::abs(p.position.x), 0.5f + 1e-5f);
                    EXPECT_LE(std::abs(p.position.y), 1.0f + 1e-5f);
                    EXPECT_LE(std::abs(p.position.z), 1.5f + 1e-5f);
                    EXPECT_EQ(p.velocity, glm::vec3(0, 0, 1));
                    break;
            }
        }
    }
}

TEST(ParticleSimulation, WorldParticlesStayBehindAMovingEmitterLocalOnesFollowIt) {
    for (const auto space : {engine::ParticleSpace::World, engine::ParticleSpace::Local}) {
        engine::ParticleSettings s;
        s.space = space;
        s.emissionRate = 0.0f;
        s.shape = engine::ParticleShape::Box;
        s.boxSize = glm::vec3(0.0f);
        s.startSpeed = {0.0f, 0.0f};
        s.startLifetime = {10.0f, 10.0f};
        engine::ParticleSimulation sim(s);
        sim.Emit(1, glm::translate(glm::mat4(1.0f), {5, 0, 0}));
        // The emitter moves only along Z after the particle was emitted, so Z alone separates the
        // two spaces: a world particle stays at 0 and a local one is carried to 20.
        const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {5, 0, 20});
        Advance(sim, 0.1f, 3, moved);
        std::vector<engine::ParticleQuad> quads;
        sim.AppendQuads(quads, moved);
        const float expectedZ = space == engine::ParticleSpace::World ? 0.0f : 20.0f;
        EXPECT_NEAR(quads.at(0).position.z, expectedZ, 1e-4f);
    }
}

TEST(ParticleSimulation, SameSeedSameParticlesOverLifetimeFades) {
    engine::ParticleSettings s;
    s.startSpeed = {1.0f, 4.0f};
    s.startSize = {0.5f, 1.5f};
    s.startColorMin = {1, 0, 0, 1};
    s.startColorMax = {0, 0, 1, 1};
    s.startLifetime = {1.0f, 1.0f};
    s.endSizeScale = 0.0f;
    s.endAlpha = 0.0f;
    s.emissionRate = 50.0f;
    engine::ParticleSimulation a(s);
    engine::ParticleSimulation b(s);
    // The seed is the only setting changed between the first two simulations and the third, so a
    // difference in positions must come from it.
    s.seed = 2;
    engine::ParticleSimulation other(s);
    for (auto* sim : {&a, &b, &other}) {
        sim->Play();
        // Half a second at rate 50 gives about 25 particles, none of which reaches its one-second
        // lifetime. The third simulation runs the same rate and steps, so the loop below can index
        // it by the first one's count.
        Advance(*sim, 1.0f / 60.0f, 30);
    }
    ASSERT_EQ(a.Count(), b.Count());
    bool differs = false;
    for (std::size_t i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
        EXPECT_EQ(a.Particles()[i].color, b.Particles()[i].color);
        differs = differs || a.Particles()[i].position != other.Particles()[i].position;
    }
    EXPECT_TRUE(differs);
    // Half-way through its life a particle is drawn at half its size and alpha.
    std::vector<engine::ParticleQuad> quads;
    a.AppendQuads(quads);
    const auto& p = a.Particles().front();
    // With the end size and end alpha both 0, the scale falls linearly as 1 - t. Taking t from the
    // particle's own age avoids assuming when in a step it was born.
    const float t = p.age / p.lifetime;
    EXPECT_NEAR(quads.front().size, p.size * (1.0f - t), 1e-5f);
    EXPECT_NEAR(quads.front().color.a, p.color.a * (1.0f - t), 1e-5f);
}

TEST(ParticleSimulation, StreaksTrailTheirMotionAndFadeWithSlowerSpeed) {
    // One particle moving 2 units a second along the emitter's +Z; the emitter is yawed a quarter turn, so
    // its +Z is the world's +X and a streak drawn in emitter space would point the wrong way.
    const glm::mat4 yawed = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        float stretch;
        float fullAlphaSpeed;
        float speedModifier;
        glm::vec3 streak;
        float alpha;
    };
    // The streak is start speed times modifier times stretch, so 2 * 3 * 0.5 gives 3. Alpha is the
    // modified speed over fullAlphaSpeed, capped at 1: 2 * 3 / 8 gives 0.75, and 2 / 1 is held at
    // 1. A fullAlphaSpeed of 0 turns the fading off instead of dividing by it.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, {0, 0, 0}, 1.0f},   // plain dots: no streak, alpha untouched
        {0.5f, 0.0f, 1.0f, {1, 0, 0}, 1.0f},   // half a second of travel at 2 u/s
        {0.5f, 0.0f, 3.0f, {3, 0, 0}, 1.0f},   // the speed modifier lengthens it
        {0.5f, 8.0f, 1.0f, {1, 0, 0}, 0.25f},  // a quarter of the full-alpha speed
        {0.5f, 8.0f, 3.0f, {3, 0, 0}, 0.75f},  // faster reads brighter
        {0.5f, 1.0f, 1.0f, {1, 0, 0}, 1.0f},   // never brighter than the particle's own alpha
    };
    for (const Case& c : cases) {
        engine::ParticleSettings s;
        s.emissionRate = 0.0f;
        s.shape = engine::ParticleShape::Box;
        s.boxSize = glm::vec3(0.0f);
        s.startSpeed = {2.0f, 2.0f};
        s.startLifetime = {10.0f, 10.0f};
        s.stretch = c.stretch;
        s.fullAlphaSpeed = c.fullAlphaSpeed;
        s.speedModifier = c.speedModifier;
        engine::ParticleSimulation sim(s);
        sim.Emit(1, yawed);
        std::vector<engine::ParticleQuad> quads;
        // The quads are taken straight after emission, at age zero, so fading over the lifetime
        // has no part in the alpha and the streak must come from velocity rather than from
        // distance already covered.
        sim.AppendQuads(quads, yawed);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(glm::distance(quads[0].stretch, c.streak), 0.0f, 1e-5f)
            << c.stretch << " " << c.speedModifier;
        EXPECT_NEAR(quads[0].color.a, c.alpha, 1e-5f) << c.fullAlphaSpeed << " " << c.speedModifier;
    }
}

}  // namespace
