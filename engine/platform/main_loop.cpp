// The window, offscreen and headless main loops.
#include "engine/platform/main_loop.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/inspector.h"
#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/ui/ui_draw.h"

namespace duvetta {

namespace {

// A screen denser than ratio pixels per point draws its scene at ratio (the interface at the screen's).
void FitSceneScale(Renderer& renderer, const RenderWindow& window, float ratio) {
  const float density = window.PixelsPerPoint();
  renderer.SetSceneScale(density > ratio ? ratio / density : 1.0f);
}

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

// Fixed 1/60 s frames until a limit (at least one frame when no limit is given); frame
// runs one (the runtime's own by default) and ends the run by returning false.
void RunFixed(Runtime& runtime, const LoopOptions& o, const std::function<bool()>& frame = {}) {
  RunProgress progress;
  const bool unlimited = o.frames <= 0 && o.seconds <= 0;
  do {
    if (!frame)
      runtime.Frame(1.0 / 60.0);
    else if (!frame())
      break;
    progress.Count(runtime);
  } while (!unlimited && !LimitReached(runtime, o, progress));
}

// The inspector over a rendered run, drawn after the interface and following
// the InspectorSystem every frame. Made after the Presentation, so it goes
// before the presentation clears the overlays, with no frame in between.
class InspectorOverlay {
 public:
  InspectorOverlay(Runtime& runtime, RenderWindow& window, bool ignoreInput = false)
      : inspector_(window), ignoreInput_(ignoreInput) {
    InspectorSystem& inspection = InspectorSystem::Get();
    inspection.Show(&inspector_);
    RenderSystem::Get().AddOverlay([&runtime, &inspection, this](Renderer& r) {
      inspection.Sync();
      inspector_.Draw(r, float(runtime.Clock().unscaledDeltaTime));
    });
  }
  ~InspectorOverlay() { InspectorSystem::Get().Show(nullptr); }
  bool Visible() const { return inspector_.Visible(); }

  // Takes SDL's queued events: the toggle key shows or hides the inspector, the
  // inspector keeps what it uses, the rest goes to the input. False on quit.
  bool PumpEvents(RenderWindow& window) {
    InspectorSystem& inspection = InspectorSystem::Get();
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !ignoreInput_)
        Input::SetScreenSize({float(window.Width()), float(window.Height())});
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) RenderSystem::Get().RedrawNext();
      // A phone may end an app in the background without a word; a desktop may end a session.
      if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
          e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_TERMINATING)
        Runtime::Current().FocusLost();
      if (inspector_.IsToggleKey(e)) {
        inspection.SetVisible(!inspection.Visible());
        RenderSystem::Get().RedrawNext();
        continue;
      }
      if (inspector_.ProcessEvent(e) || ignoreInput_) continue;
      // The mouse reports window points; the input works in drawable pixels (more of them on a dense screen).
      const float scale = window.PixelsPerPoint();
      if (scale != 1 && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)) {
        e.button.x = int(std::lround(e.button.x * scale));
        e.button.y = int(std::lround(e.button.y * scale));
      } else if (scale != 1 && e.type == SDL_MOUSEMOTION) {
        e.motion.x = int(std::lround(e.motion.x * scale));
        e.motion.y = int(std::lround(e.motion.y * scale));
      }
      Input::FeedSdlEvent(e);
    }
    return running;
  }

 private:
  Inspector inspector_;
  bool ignoreInput_;
};

// Turns real frame times into the fixed 1/60 s frames a recording or replay runs.
struct FixedFramePacer {
  double banked = 0;
  // How many fixed frames realSeconds (capped at 0.1 s) has made.
  int Frames(double realSeconds) {
    banked += std::min(0.1, realSeconds);
    int frames = 0;
    while (banked + 1e-9 >= 1.0 / 60.0 && frames < 6) {
      banked -= 1.0 / 60.0;
      ++frames;
    }
    if (frames == 6) banked = 0;
    return frames;
  }
};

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
  InspectorOverlay inspector(runtime, window);
  OffscreenDriver driver;
  driver.runFrames = [&](int frames) {
    for (int i = 0; i < frames && !driver.stopped; ++i) {
      driver.stopped = runtime.QuitRequested() || !inspector.PumpEvents(window);
      if (!driver.stopped) runtime.Frame(1.0 / 60.0);
    }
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
    RunFixed(runtime, o, [&] {
      driver.runFrames(1);
      return !driver.stopped;
    });
    return o.screenshot.empty() || driver.savePng(o.screenshot) ? 0 : 1;
  });
}

namespace {

// Starts SDL's video on a real display. Without one SDL would fall back to its offscreen
// driver, and the game would run where nobody sees it; false (and why) then.
bool StartDisplay(std::string& why) {
  // Wayland is tried only where a compositor says it runs (it prints a line of its own otherwise).
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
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
  if (!o.ignoreInput) Input::SetScreenSize({float(window.Width()), float(window.Height())});
  Presentation presentation(renderer);
  InspectorOverlay inspector(runtime, window, o.ignoreInput);
  FixedFramePacer pacer;
  // A still scene is not drawn again: the picture follows the scene frame, the interface and
  // the size; while the inspector shows, and once after it hides, every frame is drawn.
  RenderSystem& render = RenderSystem::Get();
  UiDrawList shownUi;
  std::pair<int, int> shownSize;
  bool shownInspector = false;
  render.SetSkipStillFrames([&] {
    const UiDrawList& ui = UiSystem::Get().DrawList();
    const std::pair<int, int> size = {window.Width(), window.Height()};
    const bool inspecting = inspector.Visible();
    if (!inspecting && !shownInspector && ui == shownUi && size == shownSize) return false;
    shownUi = ui;
    shownSize = size;
    shownInspector = inspecting;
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
  while (inspector.PumpEvents(window)) {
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
    FitSceneScale(renderer, window, o.scenePixelRatio);
    bool done = false;
    for (int i = 0, n = o.fixedFrames ? pacer.Frames(dt) : 1; i < n && !done; ++i) {
      runtime.Frame(o.fixedFrames ? 1.0 / 60.0 : dt);
      progress.Count(runtime);
      done = LimitReached(runtime, o, progress);
    }
    if (done) break;
    deadline += period;
    const uint64_t end = SDL_GetPerformanceCounter();
    if (end < deadline)
      SDL_Delay(Uint32(double(deadline - end) * 1000.0 / frequency));
    else if (end - deadline > period)
      deadline = end;  // far behind: start the pace afresh rather than rush to catch up
  }
  return !o.screenshot.empty() && !renderer.SavePng(o.screenshot) ? 1 : 0;
}

#if defined(__EMSCRIPTEN__)

namespace {

// Everything a page's frames use, made once and kept for the page's life.
struct BrowserLoop {
  BrowserLoop(Runtime& r, const LoopOptions& o, std::function<void()> keep)
      : runtime(r),
        window(Config(o)),
        renderer(window),
        presentation(renderer),
        inspector(r, window, o.ignoreInput),
        keepProgress(std::move(keep)),
        scenePixelRatio(o.scenePixelRatio),
        fixedFrames(o.fixedFrames),
        ignoreInput(o.ignoreInput),
        options(o) {}
  static RenderWindowConfig Config(const LoopOptions& o) {
    RenderWindowConfig config;
    config.width = o.width;  // until the page's stylesheet sizes the canvas
    config.height = o.height;
    config.title = o.title;
    return config;
  }

  Runtime& runtime;
  RenderWindow window;
  Renderer renderer;
  Presentation presentation;
  InspectorOverlay inspector;
  std::function<void()> keepProgress;
  float scenePixelRatio;
  bool fixedFrames, ignoreInput;
  LoopOptions options;
  RunProgress progress;
  bool limitReached = false;
  FixedFramePacer pacer;
  double last = emscripten_get_now();
  double lastKept = last;
  bool firstFrameReported = false;
};

BrowserLoop* gBrowser = nullptr;

void BrowserFrame(void* arg) {
  BrowserLoop& b = *static_cast<BrowserLoop*>(arg);
  b.inspector.PumpEvents(b.window);  // a page has no quit: closing the tab ends it (keepProgress saves first)
  if (!b.ignoreInput) Input::SetScreenSize({float(b.window.Width()), float(b.window.Height())});
  const double now = emscripten_get_now();
  const double dt = std::min(0.1, (now - b.last) / 1000.0);
  b.last = now;
  FitSceneScale(b.renderer, b.window, b.scenePixelRatio);
  for (int i = 0, n = b.fixedFrames ? b.pacer.Frames(dt) : 1; i < n && !b.limitReached; ++i) {
    b.runtime.Frame(b.fixedFrames ? 1.0 / 60.0 : dt);
    b.progress.Count(b.runtime);
    const bool limited = b.options.frames > 0 || b.options.seconds > 0;
    if (limited && LimitReached(b.runtime, b.options, b.progress)) {
      b.limitReached = true;
      emscripten_cancel_main_loop();
      if (b.options.onLimit) b.options.onLimit();
      return;
    }
  }
  if (!b.firstFrameReported && !RenderSystem::Get().Cameras().empty()) {
    b.firstFrameReported = true;
    std::printf("duvetta: first frame at %.0f ms\n", now);
    std::fflush(stdout);
  }
  if (now - b.lastKept >= 1000 || b.runtime.QuitRequested()) {
    b.lastKept = now;
    if (b.keepProgress) b.keepProgress();
  }
  if (b.runtime.QuitRequested()) {
    emscripten_cancel_main_loop();
    SyncBrowserStorage();
  }
}

}  // namespace

void RunBrowser(Runtime& runtime, const LoopOptions& options, std::function<void()> keepProgress) {
  gBrowser = new BrowserLoop(runtime, options, std::move(keepProgress));
  if (!gBrowser->renderer.HasGL())
    Log::Error("render: WebGL 2 is not available in this browser; nothing will be drawn");
  if (!options.ignoreInput) Input::SetScreenSize({float(gBrowser->window.Width()), float(gBrowser->window.Height())});
  emscripten_set_main_loop_arg(BrowserFrame, gBrowser, 0, true);
}

void SyncBrowserStorage() {
  EM_ASM({
    if (Module.duvettaSync) Module.duvettaSync();
  });
}

}  // namespace duvetta

// The page calls this when it is hidden or left (visibilitychange, pagehide).
extern "C" EMSCRIPTEN_KEEPALIVE void duvetta_page_hidden() {
  if (duvetta::gBrowser) duvetta::gBrowser->runtime.FocusLost();
  if (duvetta::gBrowser && duvetta::gBrowser->keepProgress) duvetta::gBrowser->keepProgress();
  duvetta::SyncBrowserStorage();
}

#else
}  // namespace duvetta
#endif
