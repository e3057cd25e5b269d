#include "engine/render/gl/ShaderHeader.h"

namespace engine::gl {

#if defined(SCOOTER_GLES)
#define SCOOTER_GLSL_VERSION "#version 300 es"
#else
#define SCOOTER_GLSL_VERSION "#version 330 core"
#endif

const char* const kGlslVersion = SCOOTER_GLSL_VERSION;
// GLSL ES gives fragment shaders no default float precision; desktop GLSL accepts and ignores precision
// statements, so one header serves both.
const char* const kShaderHeader = SCOOTER_GLSL_VERSION R"(
precision highp float;
precision highp int;
)";

#undef SCOOTER_GLSL_VERSION

}  // namespace engine::gl
