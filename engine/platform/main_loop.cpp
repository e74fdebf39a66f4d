// The window, offscreen and headless main loops.
#include "engine/platform/main_loop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/inspector.h"
#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/ui/ui_draw.h"

namespace duvetta {

namespace {

// How far a run has come towards --frames / --seconds. Seconds are game
// seconds; while the game is paused (time scale 0) real frame time counts
// instead, so a paused run still ends.
struct RunProgress {
  int64_t frames = 0;
  double seconds = 0;
  void Count(Runtime& runtime) {
    const TimeState& t = runtime.Clock();
    ++frames;
    seconds += t.timeScale > 0 ? t.deltaTime : t.unscaledDeltaTime;
  }
};

bool LimitReached(Runtime& runtime, const LoopOptions& o, const RunProgress& p) {
  if (runtime.QuitRequested()) return true;
  if (o.frames > 0 && p.frames >= o.frames) return true;
  return o.seconds > 0 && p.seconds >= o.seconds - 1e-9;
}

// Fixed 1/60 s frames until a limit (at least one frame when no limit is given).
void RunFixed(Runtime& runtime, const LoopOptions& o) {
  RunProgress progress;
  const bool unlimited = o.frames <= 0 && o.seconds <= 0;
  do {
    runtime.Frame(1.0 / 60.0);
    progress.Count(runtime);
  } while (!unlimited && !LimitReached(runtime, o, progress));
}

}  // namespace

int RunHeadless(Runtime& runtime, const LoopOptions& o) {
  Input::SetScreenSize({float(o.width), float(o.height)});
  if (!o.screenshot.empty()) {
    Log::Error(o.screenshot + ": a screenshot needs a renderer (use --offscreen)");
    return 1;
  }
  if (o.frames > 0 || o.seconds > 0) RunFixed(runtime, o);
  return 0;
}

Presentation::Presentation(Renderer& renderer) : cache_(renderer) {
  RenderSystem& render = RenderSystem::Get();
  render.Attach(&renderer);
  render.AddOverlay([this](Renderer& r) { DrawUi(r, UiSystem::Get().DrawList(), UiSystem::Get(), cache_); });
}

Presentation::~Presentation() {
  RenderSystem& render = RenderSystem::Get();
  render.ClearOverlays();
  cache_.Clear();
  render.Detach();
}

int RunOffscreenScript(Runtime& runtime, const LoopOptions& o, const std::function<int(OffscreenDriver&)>& script) {
  RenderWindowConfig config;
  config.mode = RenderMode::Offscreen;
  config.width = o.width;
  config.height = o.height;
  RenderWindow window(config);
  Renderer renderer(window);
  Input::SetScreenSize({float(window.Width()), float(window.Height())});
  Presentation presentation(renderer);
  OffscreenDriver driver;
  driver.runFrames = [&runtime](int frames) {
    for (int i = 0; i < frames && !runtime.QuitRequested(); ++i) runtime.Frame(1.0 / 60.0);
  };
  driver.savePng = [&renderer](const std::string& path) {
    if (!renderer.SavePng(path)) return false;
    Log::Info("screenshot written to " + path);
    return true;
  };
  return script(driver);
}

int RunOffscreen(Runtime& runtime, const LoopOptions& o) {
  return RunOffscreenScript(runtime, o, [&](OffscreenDriver& driver) {
    RunFixed(runtime, o);
    return o.screenshot.empty() || driver.savePng(o.screenshot) ? 0 : 1;
  });
}

int RunWindowed(Runtime& runtime, const LoopOptions& o) {
  RenderWindowConfig config;
  config.width = o.width;
  config.height = o.height;
  config.title = o.title;
  RenderWindow window(config);
  if (window.Mode() != RenderMode::Window) {
    LoopOptions headless = o;
    headless.screenshot.clear();
    return RunHeadless(runtime, headless);
  }
  Renderer renderer(window);
  Input::SetScreenSize({float(window.Width()), float(window.Height())});
  Presentation presentation(renderer);
  // The inspector draws over the interface, after it; it goes before the
  // presentation clears the overlays, with no frame in between.
  Inspector inspector(window);
  InspectorSystem& inspection = InspectorSystem::Get();
  inspection.Show(&inspector);
  RenderSystem::Get().AddOverlay([&](Renderer& r) {
    inspection.Sync();
    inspector.Draw(r, float(runtime.Clock().unscaledDeltaTime));
  });
  RunProgress progress;
  uint64_t last = SDL_GetPerformanceCounter();
  const double frequency = double(SDL_GetPerformanceFrequency());
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Input::SetScreenSize({float(window.Width()), float(window.Height())});
      if (inspector.IsToggleKey(e)) {
        inspection.SetVisible(!inspection.Visible());
        continue;
      }
      if (!inspector.ProcessEvent(e)) Input::FeedSdlEvent(e);
    }
    if (!running) break;
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = std::min(0.1, double(now - last) / frequency);
    last = now;
    runtime.Frame(dt);
    progress.Count(runtime);
    if (LimitReached(runtime, o, progress)) break;
  }
  inspection.Show(nullptr);
  return !o.screenshot.empty() && !renderer.SavePng(o.screenshot) ? 1 : 0;
}

}  // namespace duvetta
