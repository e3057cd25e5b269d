#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixelImage.h"

namespace engine {

/// Quality settings of the renderer.
struct RendererConfig {
    /// Multisample anti-aliasing samples of the scene (0 or 1 turns it off; negative: 4 on a GPU, none on a
    /// software rasteriser).
    int msaaSamples = -1;
    /// Edge of the square shadow map in texels (0: 2048 on a GPU, 1024 on a software rasteriser).
    int shadowMapSize = 0;
    /// Shadow-map lookups per lit pixel, 4 (a soft edge about two texels wide) or 1 (about one texel); 0: 4
    /// on a GPU, 1 on a software rasteriser.
    int shadowSamples = 0;
};

/// What the last frame cost.
struct RenderStats {
    /// Draw calls issued, all passes.
    int drawCalls = 0;
    /// Triangles submitted, all passes.
    long triangles = 0;
    /// Mesh instances drawn in the main pass.
    int instances = 0;
    /// Mesh instances drawn into the shadow map.
    int shadowCasters = 0;
    /// Items dropped by frustum culling.
    int culled = 0;
    /// Particle quads drawn.
    int particles = 0;
};

/// Draws a DrawList with OpenGL 3.3 core into the game image: sky gradient, instanced flat-colour meshes
/// under one directional light with a soft shadow map, hemisphere ambient and fog, transparent meshes back to
/// front, particles and debug lines on top. The finished game image stays bound so a 2D overlay can be drawn
/// over it, then Present letterboxes it into the window. Needs a current GL context for its whole life.
class Renderer {
public:
    /// Creates the GL resources; throws std::runtime_error when the context cannot run them.
    explicit Renderer(const RendererConfig& config = {});
    /// Frees the GL resources.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame into a game image of `size` pixels and leaves that image bound with a full viewport,
    /// depth test and culling off and blending off. While the scene is scaled, the scene's own smaller image
    /// with its depth is left bound instead, for world-space overlays; BindGameImage (or Present, or
    /// ReadImage) then stretches it over the game image.
    void Render(const DrawList& list, glm::ivec2 size);
    /// Asks for frames to be drawn straight into the window's back buffer instead of an image of their own,
    /// which saves Present's copy; for when the game image is the whole window. It takes effect from the next
    /// frame, and only where the window has a depth buffer and the scene is not multisampled.
    void DrawIntoWindow(bool on);
    /// Whether the last frame was drawn straight into the window.
    bool DrawsIntoWindow() const;
    /// Draws the 3D scene from the next frame on at this share of the image's width and height (clamped to
    /// [0.1, 1]) and stretches it over the image, which keeps its own size for what is drawn over it.
    void SetSceneScale(float scale);
    /// The share of the image's size the last frame's 3D scene was drawn at.
    float SceneScale() const;
    /// The size of the last frame's 3D scene in pixels (the image's at scale 1).
    glm::ivec2 SceneSize() const;
    /// Binds the game image again (for an overlay drawn after other GL work), first stretching a scaled
    /// scene over it.
    void BindGameImage();
    /// Called in each frame before the renderer first draws into the window's framebuffer, after the work
    /// that draws elsewhere (the shadow map): a caller that has not yet shown the last frame can show it
    /// there, so that work overlaps the end of the last frame's drawing.
    void SetBeforeWindowDraw(std::function<void()> hook);
    /// Copies the game image into the default framebuffer at `viewport` (GL convention) and blacks out the
    /// rest; nothing to do for a frame drawn into the window.
    void Present(const PixelRect& viewport, glm::ivec2 drawableSize);
    /// Size of the game image.
    glm::ivec2 ImageSize() const;
    /// Reads the game image back (rows from the top).
    PixelImage ReadImage() const;
    /// Writes the game image to a PNG file; false when the file cannot be written.
    bool SaveScreenshot(const std::string& path) const;
    /// What the last frame cost.
    const RenderStats& Stats() const;
    /// The settings in force after the automatic choices.
    const RendererConfig& Config() const;
    /// Frees the GPU copies of meshes nothing refers to any more.
    void ReleaseUnusedMeshes();
    /// Draws a tiny frame of every pass, at full and at a lower scene scale, into an image of its own and
    /// waits for it, so that the first frames in play compile nothing. Slow (the driver compiles every
    /// shader): for a moment with time to spare, such as the loading screen once its first frame is shown.
    /// The next frame makes its targets again; the scene scale and window drawing asked for stay.
    void WarmUp();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
