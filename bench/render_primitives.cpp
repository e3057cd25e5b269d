// Frame cost of the renderer on the machine's GL (llvmpipe here): a thousand primitives with shadows at the
// game's 540x960 portrait size. Run under a display or offscreen, e.g.
//   xvfb-run -s "-screen 0 1280x1024x24" taskset -c 0,1 ./scooter_bench --benchmark_filter=Render
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GL.h"
#include "tests/samples/SampleScene.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// range(0): objects; range(1): MSAA samples (-1 automatic); range(2): shadows on.
void BM_RenderPrimitives(benchmark::State& state) {
    // One window for every run: opening displays over and over is not what is measured.
    static std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    try {
        if (!window) {
            engine::WindowConfig config;
            config.hidden = true;
            window = std::make_unique<engine::Window>(config);
        }
        engine::RendererConfig rc;
        rc.msaaSamples = static_cast<int>(state.range(1));
        renderer = std::make_unique<engine::Renderer>(rc);
        renderer->WarmUp();
        // As the game does in a window it fills.
        renderer->DrawIntoWindow(window->GameFillsWindow());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    samples::SampleScene scene(static_cast<int>(state.range(0)));
    engine::DrawList list;
    scene.Step(0.5f);
    scene.Fill(list, {540.0f, 960.0f});
    list.light.shadows = state.range(2) != 0;
    std::uint8_t pixel[4];
    auto drawFrame = [&] {
        renderer->Render(list, {540, 960});
        renderer->Present(window->GameViewport(), window->DrawableSize());
        window->SwapBuffers();
        // Reading one pixel waits for the frame to finish, so the time is the whole frame's.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    };
    // A fixed number of frames and no timing, for counting instructions under callgrind
    // (bench/render_instructions.sh): the framework's own timing loop runs a varying number.
    if (const char* frames = std::getenv("SCOOTER_BENCH_FRAMES")) {
        for (int i = std::atoi(frames); i > 0; --i)
            drawFrame();
        state.SkipWithError("drew SCOOTER_BENCH_FRAMES frames, untimed");
        return;
    }
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
        drawFrame();
    // CPU of every thread (the software rasteriser's included) per frame: steadier than wall time on a busy
    // machine.
    state.counters["cpu_ms"] =
        (ProcessCpuSeconds() - cpuStart) * 1e3 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = renderer->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer->Stats().triangles);
    state.counters["instances"] = renderer->Stats().instances;
    state.counters["casters"] = renderer->Stats().shadowCasters;
    state.counters["samples"] = renderer->Config().msaaSamples;
    state.counters["intoWindow"] = renderer->DrawsIntoWindow() ? 1 : 0;
    state.counters["shadowMap"] = renderer->Config().shadowMapSize;
    state.SetLabel(window->VideoDriver() + " " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

BENCHMARK(BM_RenderPrimitives)
    ->ArgNames({"objects", "msaa", "shadows"})
    ->Args({1000, -1, 1})  // the automatic quality of this machine's GL
    ->Args({1000, 4, 1})
    ->Args({1000, -1, 0})
    ->Args({40, -1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
