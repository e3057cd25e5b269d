#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Errors.h"
#include "engine/platform/Services.h"
#include "engine/platform/Trace.h"

namespace {

// The browser owns the loop: it calls one frame per animation frame and shows the picture when the call
// returns, so a frame never blocks or sleeps.
void BrowserFrame(void* data) {
    App& app = *static_cast<App*>(data);
    static bool first = true;
    bool more = false;
    const double start = emscripten_get_now();
    try {
        more = app.Step();
    } catch (const engine::FatalError& e) {
        std::fprintf(stderr, "scooter: %s\n", e.what());
    }
    // What the frame cost, for the page's figures.
    EM_ASM(
        {
            if (Module.onFrameTime) Module.onFrameTime($0);
        },
        emscripten_get_now() - start);
    if (first) {
        first = false;
        // The page's loading screen gives way to the game's own.
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (more) return;
    emscripten_cancel_main_loop();
    EM_ASM(
        {
            if (Module.onGameEnd) Module.onGameEnd($0);
        },
        app.ExitCode());
}

// A hidden page gets no frames and no sound; the game resumes where it was, without counting the hidden time
// as played.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    engine::Trace::Instance().Event("pause", {{"hidden", event->hidden != 0}});
    engine::Services::Audio().SetPaused(event->hidden != 0);
    if (event->hidden != 0) {
        emscripten_pause_main_loop();
    } else {
        static_cast<App*>(data)->RestartClock();
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "scooter: %s\n%s", error.c_str(), UsageText());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
#if defined(__EMSCRIPTEN__)
    // The game lives as long as the page: main returns to the browser once the first frame is set up.
    App* app = new App(std::move(*options));
    try {
        if (!app->Start()) return app->ExitCode();
    } catch (const engine::FatalError& e) {
        std::fprintf(stderr, "scooter: %s\n", e.what());
        return kExitBadData;
    }
    emscripten_set_visibilitychange_callback(app, EM_FALSE, OnVisibilityChange);
    emscripten_set_main_loop_arg(BrowserFrame, app, 0, EM_FALSE);
    return kExitOk;
#else
    App app(std::move(*options));
    return app.Run();
#endif
}
