// The interface pass for one portrait canvas of 200 elements: layout, a hit test
// of the touch and the draw list build (what runs each frame). Reports ms per
// frame beside the 0.5 ms target and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/game.h"

namespace {

using namespace duvetta;
using Clock = std::chrono::steady_clock;

// 40 rows of five elements (200): panels with a rounded frame, filled bars, labels, buttons and icons.
void BuildCanvas() {
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<CanvasScaler>();
  GameObject* mask = GameObject::Create("Scroll", &canvasGo->GetTransform());
  mask->AddComponent<RectTransform>()->Stretch();
  mask->AddComponent<Image>();
  mask->AddComponent<Mask>()->showMaskGraphic = false;
  for (int row = 0; row < 40; ++row) {
    GameObject* panel = GameObject::Create("Row", &mask->GetTransform());
    auto* prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = {0, 1};
    prt->anchorMax = {1, 1};
    prt->pivot = {0.5f, 1};
    // The anchors stretch the row across the mask, so a width delta of -40 leaves 20 units free on
    // each side of the centred pivot; the height stays at 90.
    prt->sizeDelta = {-40, 90};
    // The pivot is the row's top edge, so offsets count down from the mask's top: row 0 starts at
    // -20, row 1 at -120, row 39 at -3920. With a height of 90, 10 units stay free between rows.
    prt->anchoredPosition = {0, -20.0f - row * 100.0f};
    panel->AddComponent<RoundedImage>()->borderWidth = 3;
    auto add = [&](const char* name, float x, float w) {
      GameObject* go = GameObject::Create(name, &panel->GetTransform());
      auto* rt = go->AddComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = {0, 0.5f};
      rt->anchoredPosition = {x, 0};
      rt->sizeDelta = {w, 70};
      return go;
    };
    auto* bar = add("Bar", 300, 300)->AddComponent<Image>();
    bar->type = ImageType::Filled;
    // Fills run from 0.1 in row 0 to 0.88 in row 39, so no bar is empty or full and each row has
    // its own value.
    bar->fillAmount = 0.1f + 0.02f * float(row);
    Gradient g;
    g.colorKeys = {{Color::Red(), 0}, {Color::Green(), 1}};
    bar->GetGameObject().AddComponent<GradientEffect>()->SetGradient(g);
    auto* label = add("Label", 620, 280)->AddComponent<Text>();
    label->text = "Level " + std::to_string(row + 1);
    label->alignment = TextAnchor::MiddleLeft;
    add("Button", 880, 160)->AddComponent<Image>()->GetGameObject().AddComponent<Button>();
    auto* icon = add("Icon", 80, 70)->AddComponent<Image>();
    icon->type = ImageType::Filled;
    icon->fillMethod = FillMethod::Radial360;
    icon->fillAmount = 0.7f;
  }
}

void BM_InterfacePass(benchmark::State& state) {
  Runtime rt;
  rt.Get<Input>();
  Input::SetScreenSize({1080, 1920});
  UiSystem& ui = rt.Get<UiSystem>();
  rt.Scenes().CreateScene("bench");
  BuildCanvas();
  ui.Build();  // first pass: fonts baked, caches and lists grown
  ui.Build();
  // Both readings start after the two warm-up passes, so the baking and list growth they cause
  // count neither as time nor as allocations.
  const long long before = AllocationCount();
  const Clock::time_point start = Clock::now();
  GameObject* hit = nullptr;
  for (auto _ : state) {
    // Layout runs ahead of the hit test so that Raycast meets current rectangles; Build then does
    // its own layout before the draw list, which is why the label names layout twice.
    ui.Layout();
    hit = ui.Raycast({900, 1700});
    ui.Build();
    // Without a use of the hit and the quads, the compiler could treat the results as unneeded and
    // drop work from the timing.
    benchmark::DoNotOptimize(hit);
    benchmark::DoNotOptimize(ui.DrawList().quads.data());
  }
  // Taken before the counters below, whose map entries allocate and would be charged to the
  // frames.
  const long long allocations = AllocationCount() - before;
  const double frames = double(state.iterations());
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
  state.counters["ms_per_frame"] = ms;
  state.counters["target_ms"] = 0.5;
  state.counters["allocs_per_frame"] = double(allocations) / frames;
  state.counters["quads"] = double(ui.DrawList().quads.size());
  state.SetLabel("200 elements: layout + hit test (event system), layout + draw list (late frame); target 0.5 ms");
}
BENCHMARK(BM_InterfacePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
