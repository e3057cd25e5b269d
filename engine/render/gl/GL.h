#pragma once

// The one way engine code reaches the GL API. The desktop build loads GL 3.3 core through epoxy; a browser
// build gets WebGL 2 as GLES 3.0 from the toolchain's own headers. Only engine/render includes this.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// Whether the current context runs the engine's shaders: GL 3.3 core on the desktop, GLES 3.0 (WebGL 2).
inline bool ContextRunsShaders() {
#if defined(__EMSCRIPTEN__)
    return true;  // a WebGL 2 context is GLES 3.0 by definition
#else
    return epoxy_is_desktop_gl() ? epoxy_gl_version() >= 33 : epoxy_gl_version() >= 30;
#endif
}

/// Sets the depth clear value; GLES has only the float form, desktop GL 3.3 core only the double one.
inline void ClearDepth(float depth) {
#if defined(__EMSCRIPTEN__) || defined(SCOOTER_GLES)
    glClearDepthf(depth);
#else
    glClearDepth(depth);
#endif
}

}  // namespace engine::gl
