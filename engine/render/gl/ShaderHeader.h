#pragma once

namespace engine::gl {

/// The GLSL version line of every program (no newline): desktop GL 3.3 core, or GLSL ES 3.00 when the build
/// defines SCOOTER_GLES (GLES 3.0 and WebGL 2).
extern const char* const kGlslVersion;
/// Prepended to every shader body: the version line and the default precisions. The bodies stay within GLSL
/// ES 3.00, so the header is all that differs between the two.
extern const char* const kShaderHeader;

}  // namespace engine::gl
