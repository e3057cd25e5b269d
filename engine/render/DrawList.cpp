/*
 * Gathers what a frame draws into three vectors, in submission order. Built-in shapes go through
 * the same path as other meshes, and sphere outlines are broken down into plain lines.
 */
#include "engine/render/DrawList.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

void DrawList::Submit(std::shared_ptr<const MeshData> mesh, const Material& material, const glm::mat4& world,
                      bool castShadows) {
    // Null meshes are dropped here, so each stored item has one to draw.
    if (!mesh) return;
    _items.push_back(DrawItem{std::move(mesh), material, world, castShadows});
}

void DrawList::Submit(MeshKind kind, const Material& material, const glm::mat4& world, bool castShadows) {
    Submit(MeshData::BuiltIn(kind), material, world, castShadows);
}

void DrawList::SubmitParticles(std::span<const ParticleQuad> quads, ParticleBlend blend, bool square) {
    if (quads.empty()) return;
    // Consecutive emitters with the same look share one batch, so many small emitters stay one draw.
    if (!_particles.empty() && _particles.back().blend == blend && _particles.back().square == square) {
        // Looks at the last batch alone, which keeps submission order: Alpha, another blend, then
        // Alpha again make three batches.
        _particles.back().quads.insert(_particles.back().quads.end(), quads.begin(), quads.end());
        return;
    }
    _particles.push_back(ParticleBatch{{quads.begin(), quads.end()}, blend, square});
}

void DrawList::Line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    _lines.push_back(DebugLine{from, to, color});
}

void DrawList::WireSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
    const int segments = 24;
    // One circle per axis, each in the plane at right angles to it: 24 steps of 15 degrees, so a
    // sphere adds 72 lines.
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < segments; ++i) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / segments;
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / segments;
            auto point = [&](float a) {
                const float c = std::cos(a) * radius;
                const float s = std::sin(a) * radius;
                if (axis == 0) return center + glm::vec3(0.0f, c, s);
                if (axis == 1) return center + glm::vec3(c, 0.0f, s);
                return center + glm::vec3(c, s, 0.0f);
            };
            Line(point(a0), point(a1), color);
        }
    }
}

// Clearing a vector keeps its capacity, so refilling the list to a similar size needs no new
// allocation.
void DrawList::Clear() {
    _items.clear();
    _particles.clear();
    _lines.clear();
}

}  // namespace engine
