#pragma once

// The one way engine code reaches the GL API. The desktop build loads GL 3.3 core through epoxy; a browser
// build gets WebGL 2 as GLES 3.0 from the toolchain's own headers. Only engine/render includes this.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
