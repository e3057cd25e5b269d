// Spawning copies of a 50-object template and destroying them again: the cost of a level's waiting people,
// a gate's new riders or a burst of pieces.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneReader.h"

namespace {

class BenchPart : public engine::Component {
public:
    float _speed = 1;
    int _count = 2;
    engine::Vec3 _offset{0};
    std::vector<float> _weights{1, 2, 3};
    engine::Ref<engine::Node> _root;
    engine::Ref<BenchPart> _parentPart;
    static void Describe(engine::Fields<BenchPart>& f) {
        f.Field("_speed", &BenchPart::_speed);
        f.Field("_count", &BenchPart::_count);
        f.Field("_offset", &BenchPart::_offset);
        f.Field("_weights", &BenchPart::_weights);
        f.Field("_root", &BenchPart::_root);
        f.Field("_parentPart", &BenchPart::_parentPart);
    }
};

// A root, 7 limbs under it and 6 parts under each limb: 50 objects, each with a part that refers to the root
// and to its parent's part.
std::string FiftyObjectTemplate() {
    std::string objects;
    auto add = [&](int id, int parent) {
        if (!objects.empty()) objects += ",";
        objects += "{\"id\": " + std::to_string(id) + ", \"name\": \"Part" + std::to_string(id) +
                   "\", \"parent\": " + std::to_string(parent) + ", \"position\": [0, " + std::to_string(id) +
                   ", 0], \"components\": [{\"type\": \"BenchPart\", \"_speed\": 3, \"_root\": {\"ref\": 1}" +
                   (parent ? ", \"_parentPart\": {\"ref\": " + std::to_string(parent) + "}" : std::string()) +
                   "}]}";
    };
    add(1, 0);
    int id = 2;
    for (int limb = 0; limb < 7; ++limb) {
        const int limbId = id++;
        add(limbId, 1);
        for (int part = 0; part < 6; ++part)
            add(id++, limbId);
    }
    return "{\"objects\": [" + objects + "]}";
}

struct Fixture {
    Fixture() : assets("", engine::ProjectSettings::Defaults()) {
        engine::Registry::Register<BenchPart>("BenchPart");
        engine::ReadOptions options;
        options.isTemplate = true;
        options.birth = false;
        file = engine::ReadSceneText(assets.TemplateStore(), FiftyObjectTemplate(), "bench.json", assets,
                                     errors, options);
        if (!file || file->Objects().size() != 50) throw std::runtime_error("bench template did not load");
    }
    engine::Assets assets;
    engine::ErrorSink errors;
    std::shared_ptr<engine::LoadedFile> file;
};

// 1,000 copies alive at once, then all destroyed at the end of one frame.
void BM_Spawn50ObjectTemplate1000Times(benchmark::State& state) {
    Fixture f;
    engine::Scene scene;
    const engine::SceneObject& root = *f.file->root.Get();
    std::vector<engine::SceneObject*> copies(1000);
    for (auto _ : state) {
        for (size_t i = 0; i < copies.size(); ++i)
            copies[i] = &scene.Spawn(root, nullptr, engine::Vec3(0, 0, static_cast<float>(i)));
        for (engine::SceneObject* c : copies)
            scene.Destroy(*c);
        scene.Frame(0.02f);
    }
    state.counters["per_copy"] =
        benchmark::Counter(static_cast<double>(state.iterations() * copies.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Spawn50ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

// One copy spawned and destroyed per frame, as gameplay does.
void BM_Spawn50ObjectTemplateOneAtATime(benchmark::State& state) {
    Fixture f;
    engine::Scene scene;
    const engine::SceneObject& root = *f.file->root.Get();
    for (auto _ : state) {
        scene.Destroy(scene.Spawn(root));
        scene.Frame(0.02f);
    }
    state.counters["per_copy"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Spawn50ObjectTemplateOneAtATime)->Unit(benchmark::kMicrosecond);

}  // namespace
