#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/ParticleSimulation.h"

namespace samples {

/// A fixed scene of bright primitives along a track under a low sun, with a particle fountain; the renderer's
/// smoke test and benchmark draw it. Not part of the engine: the game never draws it.
class SampleScene {
public:
    /// Lays out `objects` boxes and capsules (a few dozen look like a level; a thousand load the renderer).
    explicit SampleScene(int objects = 40);
    /// Advances the particle fountain.
    void Step(float dt);
    /// Fills a draw list with the camera, light, environment, meshes and particles of the scene.
    void Fill(engine::DrawList& list, glm::vec2 screenSize) const;

private:
    struct Object {
        engine::MeshKind kind;
        engine::Material material;
        glm::mat4 world;
        bool castShadows = true;
    };

    std::vector<Object> _objects;
    engine::ParticleSimulation _fountain;
    glm::mat4 _fountainWorld{1.0f};
    mutable std::vector<engine::ParticleQuad> _quads;
};

}  // namespace samples
