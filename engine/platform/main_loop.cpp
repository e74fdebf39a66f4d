// The window, offscreen and headless main loops.
#include "engine/platform/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

namespace {

// Starts SDL's video on a real display. Without one SDL would fall back to its offscreen
// driver, and the game would run where nobody sees it; false (and why) then, unless
// SDL_VIDEODRIVER itself asks for that driver.
bool StartDisplay(std::string& why) {
  // Wayland is tried only where a compositor says it runs (it prints a line of its own otherwise).
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A driver without a display is taken only when SDL_VIDEODRIVER names it (tests do).
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = "SDL_VIDEODRIVER asks for the " + driver + " driver";
    return false;
  }
  return true;
}

// Keeps a window loop at most at this pace: vsync does it where the driver has it; a
// swap that does not wait (no vsync, a virtual display) would otherwise spin.
constexpr double kWindowFrameSeconds = 1.0 / 60.0;

}  // namespace

int RunWindowed(Runtime& runtime, const LoopOptions& o) {
  std::string why;
  if (!StartDisplay(why)) {
    Log::Error("no display can be opened (" + why +
               "): run with --offscreen to render without one, or --headless to run without rendering");
    return 1;
  }
  struct VideoHold {  // SDL counts starts; the window's own start and stop nest inside this one
    ~VideoHold() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  } video;
  RenderWindowConfig config;
  config.width = o.width;
  config.height = o.height;
  config.title = o.title;
  config.hidden = true;  // shown once a camera draws, so the first frame seen shows the scene
  RenderWindow window(config);
  if (window.Mode() != RenderMode::Window) {
    Log::Error("no window can be opened on this display: run with --offscreen to render without one, or --headless");
    return 1;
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
  // A still scene is not drawn again: the picture follows the scene frame, the interface and
  // the size; while the inspector shows, every frame is drawn.
  RenderSystem& render = RenderSystem::Get();
  UiDrawList shownUi;
  std::pair<int, int> shownSize;
  bool shownInspector = false;
  render.SetSkipStillFrames([&] {
    const UiDrawList& ui = UiSystem::Get().DrawList();
    const std::pair<int, int> size = {window.Width(), window.Height()};
    const bool inspector = inspection.Visible();
    if (!inspector && !shownInspector && ui == shownUi && size == shownSize) return false;
    shownUi = ui;
    shownSize = size;
    shownInspector = inspector;
    return true;
  });
  struct SkipOff {  // the render system outlives this loop
    ~SkipOff() { RenderSystem::Get().SetSkipStillFrames({}); }
  } skipOff;
  RunProgress progress;
  uint64_t last = SDL_GetPerformanceCounter();
  const double frequency = double(SDL_GetPerformanceFrequency());
  const uint64_t period = uint64_t(kWindowFrameSeconds * frequency);
  uint64_t deadline = last;
  bool shown = false;
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Input::SetScreenSize({float(window.Width()), float(window.Height())});
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) render.RedrawNext();
      if (inspector.IsToggleKey(e)) {
        inspection.SetVisible(!inspection.Visible());
        render.RedrawNext();
        continue;
      }
      if (!inspector.ProcessEvent(e)) Input::FeedSdlEvent(e);
    }
    if (!running) break;
    // A scene that is still being loaded draws no camera; the window waits for one (half a
    // second at most, so a scene without cameras is seen too).
    if (!shown && (!RenderSystem::Get().Cameras().empty() || progress.frames >= 30)) {
      window.Show();
      render.RedrawNext();
      shown = true;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = std::min(0.1, double(now - last) / frequency);
    last = now;
    runtime.Frame(dt);
    progress.Count(runtime);
    if (LimitReached(runtime, o, progress)) break;
    deadline += period;
    const uint64_t end = SDL_GetPerformanceCounter();
    if (end < deadline)
      SDL_Delay(Uint32(double(deadline - end) * 1000.0 / frequency));
    else if (end - deadline > period)
      deadline = end;  // far behind: start the pace afresh rather than rush to catch up
  }
  inspection.Show(nullptr);
  return !o.screenshot.empty() && !renderer.SavePng(o.screenshot) ? 1 : 0;
}

}  // namespace duvetta
