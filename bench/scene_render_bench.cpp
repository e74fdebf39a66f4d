// Frame time of a game-level scene through the scene layer: each frame runs
// the Runtime (LevelMotion moves the poses, changes the faces and fills the
// interface's bar; the RenderSystem gathers the renderers; the interface is
// laid out and drawn over the scene) offscreen at 720x1280, and glFinish ends
// it, so the time is the rasterizer's as well as the CPU's. Run without
// LP_NUM_THREADS it measures with 2 and with 4 rasterizer threads.
//
// DUVETTA_BENCH_SCREENSHOT=path.png also writes the last frame to a PNG.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_times.h"
#include "bench/level_scene.h"
#include "bench/rasterizer_threads.h"
#include "engine/input/input.h"
#include "engine/platform/main_loop.h"
#include "engine/render/render.h"

using namespace duvetta;

namespace {

constexpr double kTargetMs = 16.7;  // a 60 Hz frame
constexpr int kWarmUpFrames = 30;

// The scene to measure: swap in a function that loads real content.
void (*const g_buildScene)() = bench::BuildLevelScene;

bench::FrameTimeFigures g_figures;
std::string g_rendererName;

void BM_SceneFrame(benchmark::State& state) {
  Runtime rt;
  rt.Scenes().CreateScene("level");
  g_buildScene();
  RenderWindow window(RenderWindowConfig{.mode = RenderMode::Offscreen, .width = 720, .height = 1280});
  Renderer renderer(window);
  if (!renderer.HasGL()) {
    state.SkipWithError("no GL context (offscreen driver unavailable)");
    return;
  }
  g_rendererName = window.GLRendererName();
  Input::SetScreenSize({float(window.Width()), float(window.Height())});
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
  g_figures = bench::Summarize(times);
  const RenderStats& s = renderer.LastFrameStats();
  state.counters["median_frame_ms"] = g_figures.median;
  state.counters["p99_frame_ms"] = g_figures.p99;
  state.counters["target_ms"] = kTargetMs;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
  if (const char* shot = std::getenv("DUVETTA_BENCH_SCREENSHOT"))
    std::printf("screenshot %s: %s\n", shot, renderer.SavePng(shot) ? "written" : "failed");
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench::RunPerRasterizerThreadCount(argv); status >= 0) return status;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (!g_rendererName.empty()) {
    const bench::FrameTimeFigures& f = g_figures;
    std::printf("level scene frame, 720x1280 offscreen on %s, LP_NUM_THREADS=%s\n", g_rendererName.c_str(),
                std::getenv("LP_NUM_THREADS"));
    std::printf("  median %.2f ms (target < %.1f ms)%s, 99th percentile %.2f ms, fastest %.2f ms\n", f.median,
                kTargetMs, f.median > 0 && f.median < kTargetMs ? "" : "  ** over target **", f.p99, f.fastest);
  }
  benchmark::Shutdown();
  return 0;
}
