#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/CameraMath.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/ParticleSettings.h"

namespace engine {

/// One mesh drawn once.
struct DrawItem {
    /// What to draw; kept alive by the item for the frame.
    std::shared_ptr<const MeshData> mesh;
    /// How it looks.
    Material material;
    /// Local-to-world matrix.
    glm::mat4 world{1.0f};
    /// Whether it casts a shadow from the directional light.
    bool castShadows = true;
};

/// The one directional light.
struct DirectionalLight {
    /// Direction the light travels (from the sun toward the ground), world space.
    glm::vec3 direction{0.35f, -0.8f, 0.45f};
    /// Colour of the light.
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    /// Brightness factor.
    float intensity = 0.62f;
    /// Whether the light casts shadows.
    bool shadows = true;
    /// Shadows are drawn up to this distance from the camera.
    float shadowDistance = 40.0f;
    /// How dark a full shadow is: 0 no shadow, 1 no direct light at all.
    float shadowStrength = 0.75f;
};

/// Sky, fog and ambient light.
struct RenderEnvironment {
    /// Sky colour straight up.
    glm::vec3 skyTop{0.36f, 0.62f, 0.96f};
    /// Sky colour at and below the horizon.
    glm::vec3 skyBottom{0.80f, 0.90f, 1.0f};
    /// Colour far objects fade into.
    glm::vec3 fogColor{0.80f, 0.90f, 1.0f};
    /// Distance from the camera where fog begins.
    float fogStart = 40.0f;
    /// Distance where fog is complete.
    float fogEnd = 120.0f;
    /// Whether fog is applied.
    bool fog = true;
    /// Ambient light from above.
    glm::vec3 ambientSky{0.52f, 0.56f, 0.64f};
    /// Ambient light from below.
    glm::vec3 ambientGround{0.34f, 0.32f, 0.34f};
};

/// One camera-facing particle quad.
struct ParticleQuad {
    /// Centre in world space.
    glm::vec3 position{0.0f};
    /// Edge length in world units.
    float size = 1.0f;
    /// Colour and alpha.
    glm::vec4 color{1.0f};
    /// Angle of the quad in the view plane, degrees.
    float rotation = 0.0f;
    /// From the streak's tail to its head (the position), world units; zero draws a round quad instead.
    glm::vec3 stretch{0.0f};
};

/// Particles drawn with one blend mode.
struct ParticleBatch {
    /// The quads.
    std::vector<ParticleQuad> quads;
    /// Blend mode.
    ParticleBlend blend = ParticleBlend::Alpha;
    /// Draw hard-edged squares instead of soft round dots (confetti).
    bool square = false;
};

/// A line drawn over the scene (editor guides).
struct DebugLine {
    /// One end.
    glm::vec3 from{0.0f};
    /// The other end.
    glm::vec3 to{0.0f};
    /// Colour.
    glm::vec4 color{1.0f};
};

/// Everything one frame draws: the camera, the light, the environment and the submitted items.
class DrawList {
public:
    /// Adds a mesh to draw with a material at a world matrix.
    void Submit(std::shared_ptr<const MeshData> mesh, const Material& material, const glm::mat4& world,
                bool castShadows = true);
    /// Adds a built-in shape.
    void Submit(MeshKind kind, const Material& material, const glm::mat4& world, bool castShadows = true);
    /// Adds a batch of particles.
    void SubmitParticles(std::span<const ParticleQuad> quads, ParticleBlend blend, bool square = false);
    /// Adds a debug line drawn on top of everything.
    void Line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    /// Adds a debug sphere outline (three great circles) drawn on top of everything.
    void WireSphere(const glm::vec3& center, float radius, const glm::vec4& color);
    /// Removes every item, particle and line; keeps the camera, light and environment.
    void Clear();

    /// Mesh items.
    const std::vector<DrawItem>& Items() const { return _items; }
    /// Particle batches.
    const std::vector<ParticleBatch>& Particles() const { return _particles; }
    /// Debug lines.
    const std::vector<DebugLine>& Lines() const { return _lines; }

    /// The camera the frame is seen through.
    CameraMath camera;
    /// The directional light.
    DirectionalLight light;
    /// Sky, fog and ambient.
    RenderEnvironment environment;

private:
    std::vector<DrawItem> _items;
    std::vector<ParticleBatch> _particles;
    std::vector<DebugLine> _lines;
};

}  // namespace engine
