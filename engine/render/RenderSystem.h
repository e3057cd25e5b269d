#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"

namespace engine {

class Renderer;

/// The scene's drawing: advances particle emitters and camera shakers every frame (also headless), and in
/// Draw() collects the live mesh renderers, the main camera (with its shake), the light, the render
/// settings and, while guides are shown, the editor guides (each live component's OnDrawGuides, then
/// everything submitted to DebugDraw this frame) into a draw list for the renderer.
class RenderSystem : public System {
public:
    /// Draws through `renderer` (nullptr: headless, nothing is drawn but the simulation still runs).
    RenderSystem(Scene& scene, Renderer* renderer);

    /// Advances particles and shakes by dt seconds.
    void LateFrame(float dt) override;
    /// Builds the frame's draw list and renders it into the game image.
    void Draw() override;

    /// Fills `list` with the current scene as seen by the main camera (no GL needed).
    void Collect(DrawList& list) const;
    /// Pixel size of the game image drawn into (the letterboxed area of the window).
    void SetImageSize(glm::ivec2 size) { _imageSize = size; }
    /// The list drawn last.
    const DrawList& LastList() const { return _list; }

private:
    Scene& _scene;
    Renderer* _renderer;
    glm::ivec2 _imageSize{540, 960};
    DrawList _list;
    mutable std::vector<ParticleQuad> _quads;
};

}  // namespace engine
