/*
 * Builds a fixed scene of solids, a see-through sphere and a particle fountain, and turns it into
 * a draw list on request. The constructor places everything once; after that only the fountain
 * changes, through Step, and Fill writes the current state with its own camera and light. No clock
 * or outside randomness is read, so the same object count and the same steps describe the same
 * picture.
 */
#include "tests/samples/SampleScene.h"

#include <array>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace samples {

using namespace engine;

namespace {

// The number of colours is repeated as the modulus in the constructor; change both together.
constexpr std::array<glm::vec3, 7> kPalette = {{
    {1.00f, 0.42f, 0.38f},
    {1.00f, 0.80f, 0.25f},
    {0.20f, 0.78f, 0.72f},
    {0.32f, 0.56f, 0.98f},
    {0.66f, 0.46f, 0.96f},
    {0.46f, 0.86f, 0.36f},
    {1.00f, 0.55f, 0.80f},
}};

// Scales first, then turns about the vertical axis, then moves, so the scale follows the object's
// own axes.
glm::mat4 Pose(const glm::vec3& position, float yawDegrees, const glm::vec3& scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::scale(m, scale);
}

}  // namespace

SampleScene::SampleScene(int objects) {
    Material ground;
    ground.color = {0.55f, 0.82f, 0.45f, 1.0f};
    // As the game's ground and road slabs, these lie under everything and cast no shadow: in the map they
    // would only cover the whole view with depths no surface lies under.
    _objects.push_back(
        {MeshKind::Plane, ground, Pose({0.0f, 0.0f, 60.0f}, 0.0f, {8.0f, 1.0f, 20.0f}), false});
    Material track;
    track.color = {0.93f, 0.91f, 0.88f, 1.0f};
    // The track's upper face is at 0.05 + 0.05 = 0.1, the height the objects below are set on.
    _objects.push_back({MeshKind::Box, track, Pose({0.0f, 0.05f, 60.0f}, 0.0f, {6.0f, 0.1f, 200.0f}), false});
    Material ramp;
    ramp.color = {1.0f, 0.62f, 0.2f, 1.0f};
    _objects.push_back({MeshKind::Ramp, ramp, Pose({0.0f, 0.6f, 14.0f}, 0.0f, {3.0f, 1.0f, 3.0f})});

    // Rows of five across the track, alternating boxes and capsules, coloured round the palette.
    for (int i = 0; i < objects; ++i) {
        // For i = 7: row 1, column 2, colour (21 + 1) % 7 = 1, x = -4 + 4 + 0.6 = 0.6 and z = 4.6.
        // Zero or fewer objects leave just the fixed pieces.
        const int row = i / 5;
        const int column = i % 5;
        Material m;
        m.color = glm::vec4(kPalette[static_cast<std::size_t>((i * 3 + row) % 7)], 1.0f);
        const float x = -4.0f + 2.0f * static_cast<float>(column) + ((row % 2) != 0 ? 0.6f : 0.0f);
        const float z = 2.0f + 2.6f * static_cast<float>(row);
        // As i is 5 * row + column, i + row has the parity of the column: columns 0, 2 and 4 hold
        // boxes, 1 and 3 capsules, in every row.
        if ((i + row) % 2 == 0) {
            // Takes one of four heights, 0.6 to 1.35; the centre is raised by half of it, so the
            // box stands on the track.
            const float h = 0.6f + 0.25f * static_cast<float>((i * 7) % 4);
            _objects.push_back(
                {MeshKind::Box, m,
                 Pose({x, 0.1f + h * 0.5f, z}, 17.0f * static_cast<float>(i % 5), {0.9f, h, 0.9f})});
        } else {
            _objects.push_back({MeshKind::Capsule, m, Pose({x, 0.1f + 0.9f, z}, 0.0f, {0.6f, 0.9f, 0.6f})});
        }
    }
    Material glass;
    glass.color = {0.4f, 0.8f, 1.0f, 0.45f};
    _objects.push_back({MeshKind::Sphere, glass, Pose({2.0f, 1.6f, 6.0f}, 0.0f, {1.4f, 1.4f, 1.4f})});

    ParticleSettings fountain;
    fountain.shape = ParticleShape::Cone;
    fountain.coneAngle = 18.0f;
    fountain.radius = 0.2f;
    fountain.emissionRate = 60.0f;
    fountain.startSpeed = {5.0f, 7.0f};
    fountain.startLifetime = {1.2f, 1.6f};
    fountain.startSize = {0.25f, 0.4f};
    fountain.startColorMin = {1.0f, 0.85f, 0.3f, 1.0f};
    fountain.startColorMax = {1.0f, 0.55f, 0.2f, 1.0f};
    fountain.gravityModifier = 0.9f;
    fountain.endSizeScale = 0.3f;
    fountain.endAlpha = 0.0f;
    fountain.space = ParticleSpace::World;
    fountain.blend = ParticleBlend::Additive;
    // A fixed seed lets the fountain repeat itself for the same series of steps.
    fountain.seed = 7;
    _fountain = ParticleSimulation(fountain);
    // The cone emits along its local +Z; turn it to point up.
    _fountainWorld = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(-2.0f, 0.2f, 8.0f)),
                                 glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    _fountain.Play();
}

void SampleScene::Step(float dt) {
    _fountain.Update(dt, _fountainWorld);
}

// Although const, it uses _quads as scratch space, so one scene must not be filled from two
// threads at once.
void SampleScene::Fill(DrawList& list, glm::vec2 screenSize) const {
    list.Clear();
    list.camera.position = {0.0f, 7.5f, -8.0f};
    list.camera.rotation = glm::quat(glm::radians(glm::vec3(28.0f, 0.0f, 0.0f)));
    list.camera.fieldOfView = 60.0f;
    list.camera.nearPlane = 0.3f;
    list.camera.farPlane = 300.0f;
    list.camera.screenSize = screenSize;
    list.light = DirectionalLight{};
    list.environment = RenderEnvironment{};
    for (const Object& o : _objects)
        list.Submit(o.kind, o.material, o.world, o.castShadows);
    // AppendQuads adds to what is there; without clearing, particles of earlier calls would pile
    // up.
    _quads.clear();
    _fountain.AppendQuads(_quads, _fountainWorld);
    list.SubmitParticles(_quads, _fountain.Settings().blend);
    // Shares its centre with the glass sphere made in the constructor; move them together.
    list.WireSphere({2.0f, 1.6f, 6.0f}, 0.9f, {1.0f, 1.0f, 1.0f, 0.6f});
}

}  // namespace samples
