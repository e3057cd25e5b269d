// Cost of saved progress: every write is synced to disk twice (live file and backup), reads are cached
// prepared statements. Written behind, a frame's cost is recording the values and handing them on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/PrefsStore.h"

namespace {

struct BenchDir {
    std::filesystem::path path;
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hop-on-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_PrefsSetInt(benchmark::State& state) {
    // Declared before the store and so destroyed after it: the files are deleted only once the
    // store is gone.
    BenchDir dir;
    engine::PrefsStore store;
    if (!store.Open(dir.path).ok) state.SkipWithError("cannot open store");
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SetInt("Coins", ++value));
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

// A level's end as a windowed game's frame pays for it: two values set, then handed to the writer.
void BM_PrefsSetIntWriteBehind(benchmark::State& state) {
    BenchDir dir;
    engine::PrefsStore store;
    store.WriteBehind();
    if (!store.Open(dir.path).ok) state.SkipWithError("cannot open store");
    int value = 0;
    for (auto _ : state) {
        store.SetInt("Level", ++value);
        store.SetInt("Coins", value * 10);
        store.Submit();
    }
    // After the timed loop: what is left in the queue is waited for here, untimed.
    if (!store.Flush()) state.SkipWithError("the writes did not land");
}
BENCHMARK(BM_PrefsSetIntWriteBehind)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchDir dir;
    engine::PrefsStore store;
    // Stored first, so the timed reads look up a key that exists rather than fall back to the
    // default 0.
    if (!store.Open(dir.path).ok || !store.SetInt("Coins", 5)) state.SkipWithError("cannot open store");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetInt("Coins", 0));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsOpen(benchmark::State& state) {
    BenchDir dir;
    {
        // This store is gone before timing starts; the loop then opens a directory that already
        // holds four keys.
        engine::PrefsStore store;
        store.Open(dir.path);
        for (int i = 0; i < 4; ++i)
            store.SetInt("Key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        // Destroyed at the end of each pass, so the time covers closing as well as opening.
        engine::PrefsStore store;
        benchmark::DoNotOptimize(store.Open(dir.path).ok);
    }
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
