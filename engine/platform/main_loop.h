/*
 * The main loop: runs a Runtime's frames in a desktop window, offscreen (for
 * screenshots on a machine without a display), headless, or in the browser
 * (RunBrowser, in the browser build only).
 *
 * The loop owns the RenderWindow and Renderer for the length of the run and
 * attaches the renderer to the RenderSystem; both are gone (detached first)
 * when the call returns. Window mode feeds SDL events to the input (quit and
 * window close end the run, resizes set the screen size) and advances by the
 * real frame time (capped at 0.1 s), at most 60 frames a second (vsync, and a
 * wait where the swap does not wait); the window is shown once a camera draws.
 * Offscreen and headless runs advance by fixed frames of 1/60 s, unpaced.
 * Window and offscreen runs show the runtime inspector over the game (F1 or
 * the backquote key toggles it; the events it takes do not reach the game,
 * see inspector.h); an offscreen run takes the events queued with
 * SDL_PushEvent, so a scripted run can press keys and the mouse. The loop
 * does not call Runtime::Quit.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/ui_draw.h"

namespace duvetta {

struct LoopOptions {
  int width = 540, height = 960;  // pixels of the window or offscreen target
  int64_t frames = 0;             // stop after this many frames (0: no limit)
  double seconds = 0;             // stop after this many game seconds (0: no limit)
  std::string screenshot;         // offscreen: write a PNG of the last frame here
  std::string title = "Duvetta";
  // On a screen denser than this (pixels per point) the 3D scene is drawn at this density and
  // filtered up; the interface is drawn at the screen's (see Renderer::SetSceneScale).
  float scenePixelRatio = 2;
  // Window and browser: the runtime advances by fixed frames of 1/60 s, as many as the real
  // time since the last one has made (at most 6 a display frame), so the game plays the same
  // whatever the display does (a recording or a replay). Offscreen and headless always do.
  bool fixedFrames = false;
  // Window and browser: the window's pointer events and size changes do not reach the game
  // (a replay feeds it); the inspector still takes its own.
  bool ignoreInput = false;
  // Browser: called once when a limit (frames, seconds) ends the run; the page then stops
  // calling frames and keeps its last picture. (The other loops return instead.)
  std::function<void()> onLimit;
};

// The scene and the interface drawn on a renderer, each Runtime frame, for as
// long as this lives (what the offscreen and window loops run with; tools and
// benchmarks that drive the frames themselves use it too).
class Presentation {
 public:
  explicit Presentation(Renderer& renderer);
  ~Presentation();
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;

 private:
  UiTextureCache cache_;
};

// A window until it is closed, the runtime asks to quit or a limit is reached. Without a
// display (or when no window can be made) one error line suggests --offscreen or --headless
// and it returns 1 at once; otherwise the exit code of the run.
int RunWindowed(Runtime& runtime, const LoopOptions& options);
// Fixed frames until a limit (one frame when none is given), then the screenshot; 1 when it could not be written.
int RunOffscreen(Runtime& runtime, const LoopOptions& options);
// What a scripted offscreen run offers its script: fixed 1/60 s frames and PNGs of the last one.
struct OffscreenDriver {
  std::function<void(int frames)> runFrames;
  std::function<bool(const std::string& path)> savePng;  // false (and a log line) when it could not be written
  bool stopped = false;  // the run was asked to end (the runtime quits, or a quit event): no more frames run
};
// An offscreen target of the options' size for as long as script runs; returns its exit code.
int RunOffscreenScript(Runtime& runtime, const LoopOptions& options, const std::function<int(OffscreenDriver&)>& script);
// Fixed frames without GL until a limit; a screenshot request is an error (1).
int RunHeadless(Runtime& runtime, const LoopOptions& options);

#if defined(__EMSCRIPTEN__)
// The browser: the page's canvas is the window (its CSS size and the device pixel ratio
// give the drawable size), and the page calls one frame per animation frame by the real
// frame time (capped at 0.1 s). Hands the loop to the browser and does not return: the
// C++ stack is unwound, so the runtime must live on the heap; the window, renderer and
// inspector are made here and kept for the page's life. The first frame that a camera
// draws prints "duvetta: first frame at N ms" (since the page opened). A page is never
// quit, only hidden or closed, so keepProgress (save there) runs once a second of the
// page's life and when the page is hidden or left; the page's storage is synced after it.
void RunBrowser(Runtime& runtime, const LoopOptions& options, std::function<void()> keepProgress);
// Copies the data folder into the page's lasting storage (IndexedDB). Copies run one at a
// time; a request during a copy runs once it ends, so the last state always lands.
void SyncBrowserStorage();
#endif

// A small scene of lit primitives, a face, an outline, particles, an animator
// and a virtual camera, to check the whole render path ("demo" on the command line).
void BuildDemoScene(Scene& scene);

}  // namespace duvetta
