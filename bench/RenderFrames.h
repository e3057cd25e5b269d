#pragma once
// What the render benchmarks share: the CPU clock of every thread and the loop that draws their frames.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>

namespace bench {

/// CPU seconds of every thread of the process, the software rasteriser's included.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Draws the benchmark's frames and sets its `cpu_ms` counter; false when SCOOTER_BENCH_FRAMES asked for a
/// fixed number of untimed frames instead (for counting instructions under callgrind,
/// bench/render_instructions.sh: the framework's own timing loop runs a varying number).
template <typename DrawFrame>
bool TimeFrames(benchmark::State& state, DrawFrame&& drawFrame, int untimedFirst = 0) {
    if (const char* frames = std::getenv("SCOOTER_BENCH_FRAMES")) {
        for (int i = std::atoi(frames); i > 0; --i)
            drawFrame();
        state.SkipWithError("drew SCOOTER_BENCH_FRAMES frames, untimed");
        return false;
    }
    for (int i = 0; i < untimedFirst; ++i)
        drawFrame();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
        drawFrame();
    // CPU of every thread per frame: steadier than wall time on a busy machine.
    state.counters["cpu_ms"] =
        (ProcessCpuSeconds() - cpuStart) * 1e3 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    return true;
}

}  // namespace bench
