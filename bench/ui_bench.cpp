// Per-frame costs of the UI: laying out a busy screen (the system does it a few times a frame) and laying
// out text, which every drawn label does each frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Context.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Panels of a button with an icon and a label each, `count` rects in all.
void BM_LayoutScreen(benchmark::State& state) {
    Context context;  // a fresh clock for this run
    ContextScope scope(context);
    Input::SetScreenSize({540, 960});
    Scene scene;
    UISystem& ui = UISystem::Of(scene);
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    const int panels = static_cast<int>(state.range(0)) / 3;
    for (int i = 0; i < panels; ++i) {
        SceneObject& button = scene.CreateObject("Button", &canvas.GetNode());
        button.AddComponent<RectTransform>().SetAnchoredPosition({0, static_cast<float>(i * 10)});
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        SceneObject& icon = scene.CreateObject("Icon", &button.GetNode());
        icon.AddComponent<RectTransform>().SetAnchorMin({0, 0});
        icon.AddComponent<Image>();
        SceneObject& label = scene.CreateObject("Label", &button.GetNode());
        label.AddComponent<RectTransform>().SetAnchorMax({1, 1});
        label.AddComponent<Text>().SetText("x2");
    }
    for (auto _ : state)
        ui.Layout();
    state.SetItemsProcessed(state.iterations() * panels * 3);
}

void BM_LayoutText(benchmark::State& state) {
    const std::unique_ptr<Font> font = Font::LoadDefault();
    TextLayoutOptions options;
    options.size = 40.0f;
    options.wrap = true;
    const std::string text =
        "TAP TO START \xC3\xB7"
        "2 x2 LEVEL 12 Swipe to steer";
    LayoutText(*font, text, {{0, 0}, {300, 200}}, options);  // glyphs rasterised outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutText(*font, text, {{0, 0}, {300, 200}}, options));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
}

void BM_RasteriseGlyph(benchmark::State& state) {
    char32_t next = 0x21;
    std::unique_ptr<Font> font = Font::LoadDefault();
    for (auto _ : state) {
        // A fresh font every so often keeps each glyph a first request.
        if (next > 0x17E) {
            state.PauseTiming();
            font = Font::LoadDefault();
            next = 0x21;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(font->GetGlyph(next++));
    }
}

}  // namespace

BENCHMARK(BM_LayoutScreen)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasteriseGlyph)->Unit(benchmark::kMicrosecond);
