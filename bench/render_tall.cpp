// Frame cost of a tall phone screen (1080x1920) on the machine's GL (llvmpipe here): the sample scene drawn
// at a share of the screen's size and stretched over it, as the game does in a window when the frame rate
// needs it. Scale 100 draws the scene at full size and has nothing to stretch. Run under a display, e.g.
//   LP_NUM_THREADS=2 SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x2000x24" taskset -c 0,1
//       ./scooter_bench --benchmark_filter=RenderTall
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

constexpr glm::ivec2 kTall{1080, 1920};

// range(0): the scene's share of the screen's width and height, in hundredths.
void BM_RenderTallFrame(benchmark::State& state) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    try {
        engine::WindowConfig config;
        config.size = kTall;
        config.hidden = true;
        window = std::make_unique<engine::Window>(config);
        renderer = std::make_unique<engine::Renderer>();
        renderer->WarmUp();
        renderer->DrawIntoWindow(window->GameFillsWindow());
        renderer->SetSceneScale(static_cast<float>(state.range(0)) / 100.0f);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // A ride's load: about as many objects in view as a level's.
    samples::SampleScene scene(400);
    engine::DrawList list;
    scene.Step(0.5f);
    scene.Fill(list, glm::vec2(kTall));
    std::uint8_t pixel[4];
    auto drawFrame = [&] {
        renderer->Render(list, kTall);
        // What the UI's screen canvas does before it draws: the scaled scene is stretched over the screen.
        renderer->BindGameImage();
        renderer->Present(window->GameViewport(), window->DrawableSize());
        window->SwapBuffers();
        // Reading one pixel waits for the frame to finish, so the time is the whole frame's.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    };
    if (!bench::TimeFrames(state, drawFrame, 1))
        return;
    state.counters["scene_w"] = renderer->SceneSize().x;
    state.counters["draws"] = renderer->Stats().drawCalls;
}

BENCHMARK(BM_RenderTallFrame)
    ->ArgNames({"scale"})
    ->Arg(100)
    ->Arg(50)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
