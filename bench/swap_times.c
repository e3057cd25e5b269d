// Preloaded into a GL program: writes "start T" when the program is loaded and then the time T of every
// buffer swap the program makes through libGL or SDL, one line each, in seconds on the monotonic clock, to the
// file named by SWAP_TIMES. Frames and the time to the first one can then be counted from outside the
// program. Each line is written at once, so a program that is killed loses none. SDL looks its GL calls up
// in the driver's library itself, past this one, so its swaps are caught at SDL's own call.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int out = -1;

static void Note(const char* prefix) {
    if (out < 0) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = snprintf(line, sizeof line, "%s%ld.%09ld\n", prefix, (long)now.tv_sec, now.tv_nsec);
    if (write(out, line, (size_t)n) != n) out = -1;
}

__attribute__((constructor)) static void Start(void) {
    const char* path = getenv("SWAP_TIMES");
    // A launcher that execs the program (taskset) opens the file too; the program's own start replaces it.
    if (path) out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Note("start ");
}

typedef void (*SwapFn)(void*, unsigned long);

void glXSwapBuffers(void* display, unsigned long drawable) {
    static SwapFn real;
    if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    real(display, drawable);
    Note("");
}

typedef void (*SdlSwapFn)(void*);

void SDL_GL_SwapWindow(void* window) {
    static SdlSwapFn real;
    if (!real) real = (SdlSwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    Note("");
}
