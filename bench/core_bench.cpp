// Per-frame cost of the scene loop: the loop's own overhead with many components that do nothing.
#include <benchmark/benchmark.h>

#include "engine/core/Context.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Asks for every per-frame call and does nothing in them: the loop's visiting cost alone.
class Ticking : public Component {
public:
    void OnUpdate() override { benchmark::DoNotOptimize(this); }
    void OnLateUpdate() override { benchmark::DoNotOptimize(this); }
    void OnPhysicsStep() override { benchmark::DoNotOptimize(this); }
};

// Overrides nothing: never visited.
class Quiet : public Component {};

template <class C>
void BM_FrameWithIdleComponents(benchmark::State& state) {
    Context context;  // a fresh clock for this run
    ContextScope scope(context);
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) scene.CreateObject("o").AddComponent<C>();
    scene.Frame(1 / 60.0f);  // starts
    for (auto _ : state) scene.Frame(0.02f);  // one physics step every frame
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_FrameWithIdleComponents<Ticking>)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleComponents<Quiet>)->Arg(5000)->Unit(benchmark::kMicrosecond);
