#pragma once

// The bodies stay within GLSL ES 3.00; gl::ShaderProgram puts the one header of the build ahead of them.
namespace engine::shader_sources {

/// Lit and unlit meshes, instanced.
extern const char* const kMeshVertex;
/// Lit and unlit meshes: hemisphere ambient, one directional light with soft shadows, fog. Needs
/// `#define SHADOW_SAMPLES 4` or `1` ahead of it.
extern const char* const kMeshFragment;
/// Shadow casters into the light's depth map, instanced.
extern const char* const kShadowVertex;
/// Depth only.
extern const char* const kShadowFragment;
/// A full-screen triangle for the sky, on the far plane.
extern const char* const kSkyVertex;
/// Vertical gradient along the view direction.
extern const char* const kSkyFragment;
/// A full-screen triangle over the image, for the 3D scene drawn at a lower resolution.
extern const char* const kUpscaleVertex;
/// The scene's smaller image stretched over the whole one, bilinear.
extern const char* const kUpscaleFragment;
/// Camera-facing particle quads, instanced.
extern const char* const kParticleVertex;
/// Soft dots or squares.
extern const char* const kParticleFragment;
/// Coloured lines.
extern const char* const kLineVertex;
/// Coloured lines.
extern const char* const kLineFragment;

/// UI quads in draw units, mapped to clip space by the pass's matrix.
extern const char* const kUIVertex;
/// UI shapes by mode: plain texels, rounded boxes with a border, their soft shadows, distance-field glyphs;
/// a define before it (UI_COLOUR, UI_PLAIN, UI_TEXT) leaves one shape only.
extern const char* const kUIFragment;

}  // namespace engine::shader_sources
