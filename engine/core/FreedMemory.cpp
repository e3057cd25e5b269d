#include "engine/core/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // The renderer raises the trim threshold so a software rasteriser's per-draw memory stays in the heap
    // between frames; pages freed by a level or a scene load would then stay resident for the whole run,
    // spread over the arenas of the threads that parsed and drew them. A trim gives back what is free in
    // every arena, including the free runs inside them that the top-of-heap trim never reaches.
    malloc_trim(0);
#endif
}

}  // namespace engine
