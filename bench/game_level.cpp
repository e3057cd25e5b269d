// Frame cost of the shipped game on its first level while it is being ridden: the real app in a window, the
// start button pressed by script at frame 150, frames 200 to 590 timed (the ride ends near frame 596). Needs
// a display, e.g.
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0,1 ./scooter_bench
//   --benchmark_filter=GameLevel
// Fixed steps make every run draw the same frames; the loop is not paced with them, so the time is the work.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

namespace {

constexpr long kClickFrame = 150;
constexpr long kFirstTimed = 200;
constexpr long kLastTimed = 590;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void BM_GameLevel(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("scooter-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "input.jsonl";
    std::ofstream(input) << "{\"frame\": " << kClickFrame << ", \"click\": \"StartButton\"}\n";

    std::vector<double> frameSeconds;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        Options options;
        options.frames = kLastTimed;
        options.fixedDt = 1.0 / 60.0;
        options.seed = 1;
        options.assetsDir = SCOOTER_ASSETS;
        options.dataDir = (dir / "data").string();
        options.inputFile = input.string();
        std::vector<double> times;
        double cpuStart = 0.0;
        double cpuEnd = 0.0;
        App app(options);
        app.SetFrameObserver([&](long frame, double seconds) {
            if (frame == kFirstTimed - 1) cpuStart = ProcessCpuSeconds();
            if (frame >= kFirstTimed) times.push_back(seconds);
            if (frame == kLastTimed) cpuEnd = ProcessCpuSeconds();
        });
        if (app.Run() != kExitOk || times.empty()) {
            state.SkipWithError("the game did not run (no display?)");
            break;
        }
        state.SetIterationTime(Percentile(times, 0.5));
        frameSeconds.insert(frameSeconds.end(), times.begin(), times.end());
        cpuSeconds += (cpuEnd - cpuStart) / static_cast<double>(times.size());
    }
    fs::remove_all(dir);
    if (frameSeconds.empty()) return;
    const double median = Percentile(frameSeconds, 0.5);
    state.counters["fps"] = 1.0 / median;
    state.counters["median_ms"] = median * 1e3;
    state.counters["p90_ms"] = Percentile(frameSeconds, 0.9) * 1e3;
    state.counters["max_ms"] = *std::max_element(frameSeconds.begin(), frameSeconds.end()) * 1e3;
    // CPU of every thread (the software rasteriser's included) per frame: steadier than wall time on a busy
    // machine.
    state.counters["cpu_ms"] = cpuSeconds / static_cast<double>(state.iterations()) * 1e3;
}

BENCHMARK(BM_GameLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
