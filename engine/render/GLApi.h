#pragma once

// The one way engine code reaches GL. Desktop builds load OpenGL 3.3 core through epoxy; the browser build
// (SCOOTER_GLES) gets WebGL 2, which is OpenGL ES 3.0 with no loader at all.
#if defined(SCOOTER_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// True when the context is OpenGL ES (WebGL 2): shaders then need the ES version line.
inline bool IsES() {
#if defined(SCOOTER_GLES)
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

/// True when the context offers what the renderer needs: desktop GL 3.3, or ES 3.0, which WebGL 2 always is.
inline bool HasRendererVersion() {
#if defined(SCOOTER_GLES)
    return true;
#else
    return epoxy_gl_version() >= 33;
#endif
}

/// The context's version as epoxy reports it (33 for 3.3); 30 under WebGL 2.
inline int Version() {
#if defined(SCOOTER_GLES)
    return 30;
#else
    return epoxy_gl_version();
#endif
}

/// Sets the depth clear value; ES has only the float form of the call, which desktop GL 3.3 may lack.
inline void ClearDepth(float depth) {
#if defined(SCOOTER_GLES)
    glClearDepthf(depth);
#else
    glClearDepth(depth);
#endif
}

/// The first line of every shader: the language version, then the default precision ES requires (desktop GLSL
/// accepts and ignores it), so both builds compile the same shader bodies.
inline const char* ShaderHeader() {
    return IsES() ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                    "sampler2DShadow;\n"
                  : "#version 330 core\nprecision highp float;\nprecision highp int;\n";
}

}  // namespace engine::gl
