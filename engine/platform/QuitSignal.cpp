/*
 * Drains SDL's event queue to the end, even after a quit event, and remembers whether one was
 * seen.
 */
#include "engine/platform/QuitSignal.h"

#include <SDL.h>

namespace engine {

bool QuitSignalled() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
        if (e.type == SDL_QUIT) quit = true;
    return quit;
}

}  // namespace engine
