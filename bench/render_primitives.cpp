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
#include "bench/RenderFrames.h"
#include "tests/samples/SampleScene.h"

namespace {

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
    if (!bench::TimeFrames(state, drawFrame))
        return;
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
