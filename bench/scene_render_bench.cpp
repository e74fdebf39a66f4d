// Frame time of a game-level scene through the scene layer: each frame runs
// the Runtime (LevelMotion moves the poses, changes the faces and fills the
// interface's bar; the RenderSystem gathers the renderers; the interface is
// laid out and drawn over the scene) offscreen at 720x1280, and glFinish ends
// it, so the time is the rasterizer's as well as the CPU's. Run without
// LP_NUM_THREADS it measures with 2 and with 4 rasterizer threads.
//
// DUVETTA_BENCH_SCENE_SCALE=0.75 draws the 3D scene at that fraction of the
// output's size (Renderer::SetSceneScale), the interface at the full size.
//
// DUVETTA_BENCH_SCREENSHOT=name.png also writes each benchmark's last frame to a PNG
// (scene_name.png, level1_name.png).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_times.h"
#include "bench/level_scene.h"
#include "bench/rasterizer_threads.h"
#include "engine/input/input.h"
#include "engine/platform/main_loop.h"
#include "engine/render/render.h"
#include "game/game.h"

using namespace duvetta;

namespace {

constexpr double kTargetMs = 8.3;  // a 120 Hz frame
// The medians at 2 rasterizer threads before the frame was made cheaper (the
// lowest and highest of the scenes), to read the figures against.
constexpr double kEarlierLowMs = 10.6, kEarlierHighMs = 14.6;
constexpr int kWarmUpFrames = 30;

// The scenes to measure: the built-in level-like scene, level 1 of the real content
// (loaded from the start scene as the game does, its start window over the bed), and a
// level of each of the content's other scenes, loaded the same way.
void BuildCodeScene(Runtime& rt) {
  rt.Scenes().CreateScene("level");
  bench::BuildLevelScene();
}

void LoadLevel1(Runtime& rt) {
  if (!InstallGame(rt, DUVETTA_CONTENT_DIR)) return;
  rt.Scenes().LoadSceneNow(0);
}

void LoadLevelConfig(Runtime& rt, const char* config) {
  if (!InstallGame(rt, DUVETTA_CONTENT_DIR) || !PlayOnlyLevelConfig(config)) return;
  rt.Scenes().LoadSceneNow(0);
}

std::map<std::string, bench::FrameTimeFigures> g_figures;
std::string g_rendererName;

void MeasureFrames(benchmark::State& state, const std::string& name, const std::string& shotPrefix,
                   const std::function<void(Runtime&)>& build) {
  Runtime rt;
  build(rt);
  RenderWindow window(RenderWindowConfig{.mode = RenderMode::Offscreen, .width = 720, .height = 1280});
  Renderer renderer(window);
  if (!renderer.HasGL()) {
    state.SkipWithError("no GL context (offscreen driver unavailable)");
    return;
  }
  g_rendererName = window.GLRendererName();
  Input::SetScreenSize({float(window.Width()), float(window.Height())});
  if (const char* scale = std::getenv("DUVETTA_BENCH_SCENE_SCALE")) renderer.SetSceneScale(float(std::atof(scale)));
  Presentation presentation(renderer);
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < kWarmUpFrames; ++i) rt.Frame(dt);
  renderer.Finish();
  std::vector<double> times;
  times.reserve(4096);
  const long long allocsBefore = AllocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    rt.Frame(dt);
    renderer.Finish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const long long allocs = AllocationCount() - allocsBefore;
  bench::FrameTimeFigures& figures = g_figures[name] = bench::Summarize(times);
  const RenderStats& s = renderer.LastFrameStats();
  state.counters["median_frame_ms"] = figures.median;
  state.counters["p99_frame_ms"] = figures.p99;
  state.counters["target_ms"] = kTargetMs;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
  if (const char* shot = std::getenv("DUVETTA_BENCH_SCREENSHOT"))
    std::printf("screenshot %s: %s\n", shot, renderer.SavePng((shotPrefix + shot).c_str()) ? "written" : "failed");
}

void BM_SceneFrame(benchmark::State& state) { MeasureFrames(state, "level scene", "scene_", BuildCodeScene); }
void BM_Level1Frame(benchmark::State& state) { MeasureFrames(state, "level 1 of the content", "level1_", LoadLevel1); }
void BM_SceneLevelFrame(benchmark::State& state, const char* config) {
  MeasureFrames(state, std::string(config) + " of the content", std::string(config) + "_",
                [config](Runtime& rt) { LoadLevelConfig(rt, config); });
}
void FrameBudget(benchmark::internal::Benchmark* b) {
  if (!bench::FixedFrames(b)) b->Iterations(600);
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMillisecond)->Apply(FrameBudget);
BENCHMARK_CAPTURE(BM_SceneLevelFrame, night_bedroom, "Night_01")->Unit(benchmark::kMillisecond)->Apply(FrameBudget);
BENCHMARK_CAPTURE(BM_SceneLevelFrame, kids_room, "KidsRoom_Clean_01")->Unit(benchmark::kMillisecond)->Apply(FrameBudget);
BENCHMARK_CAPTURE(BM_SceneLevelFrame, truck, "Truck_01")->Unit(benchmark::kMillisecond)->Apply(FrameBudget);
BENCHMARK_CAPTURE(BM_SceneLevelFrame, raft, "Raft_01")->Unit(benchmark::kMillisecond)->Apply(FrameBudget);
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->Apply(FrameBudget);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  if (const int status = bench::RunPerRasterizerThreadCount(argv); status >= 0) return status;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [name, f] : g_figures) {
    std::printf("%s frame, 720x1280 offscreen on %s, LP_NUM_THREADS=%s\n", name.c_str(), g_rendererName.c_str(),
                std::getenv("LP_NUM_THREADS"));
    std::printf(
        "  median %.2f ms (target at most %.1f ms, earlier %.1f-%.1f ms at 2 threads)%s, 99th percentile %.2f ms,"
        " fastest %.2f ms\n",
        f.median, kTargetMs, kEarlierLowMs, kEarlierHighMs,
        f.median > 0 && f.median <= kTargetMs ? "" : "  ** over target **", f.p99, f.fastest);
  }
  benchmark::Shutdown();
  return 0;
}
