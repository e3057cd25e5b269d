#include "engine/render/gl/ShaderHeader.h"

namespace engine::gl {

#if defined(SCOOTER_GLES)
const char* const kGlslVersion = "#version 300 es";
// GLSL ES gives fragment shaders no default float precision.
const char* const kShaderHeader = R"(#version 300 es
precision highp float;
precision highp int;
)";
#else
const char* const kGlslVersion = "#version 330 core";
// Desktop GLSL accepts and ignores precision statements, so the same bodies compile on both.
const char* const kShaderHeader = R"(#version 330 core
precision highp float;
precision highp int;
)";
#endif

}  // namespace engine::gl
