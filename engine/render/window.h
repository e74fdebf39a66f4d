/*
 * The render window: owns the SDL video subsystem, the window and the
 * OpenGL 3.3 core context (functions through libepoxy), or in the browser
 * the OpenGL ES 3.0 (WebGL 2) context of the page's canvas (see gl.h).
 *
 * Three modes:
 *  - Window: a resizable desktop window, portrait 540x960 unless told;
 *  - Offscreen: SDL's offscreen video driver (EGL; Mesa llvmpipe without a
 *    display); the renderer draws into framebuffers of the requested size;
 *  - Headless: no SDL video and no GL at all; the renderer turns every call
 *    into a no-op so game code can call it unconditionally.
 * When a window or context cannot be made, an error line says why and the
 * window falls back to Headless (Mode() tells which mode is in effect).
 * Create one RenderWindow per process, on the main thread; it must outlive
 * the Renderer made from it.
 */
#pragma once

#include <string>

struct SDL_Window;

namespace duvetta {

enum class RenderMode { Window, Offscreen, Headless };

struct RenderWindowConfig {
  RenderMode mode = RenderMode::Window;
  int width = 540;  // pixels; the window's client size or the offscreen target's
  int height = 960;
  std::string title = "Duvetta";
  // Multisamples: -1 picks 4 on a GPU and none on a software rasterizer (where
  // it would double the frame time); 0 or 1 switch it off; capped at what the driver offers.
  int msaaSamples = -1;
  bool vsync = true;    // window mode only
  bool hidden = false;  // window mode: made hidden, shown by Show() (once a frame worth seeing is drawn)
};

class RenderWindow {
 public:
  explicit RenderWindow(const RenderWindowConfig& config);
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  // The mode in effect: the requested one, or Headless after a failure.
  RenderMode Mode() const { return mode_; }
  bool HasGL() const { return context_ != nullptr; }
  // Size of the render target in pixels (a window's drawable size follows its resizes).
  int Width() const;
  int Height() const;
  // Drawable pixels per window point: above 1 on a dense screen (the browser's device
  // pixel ratio, a high-DPI desktop), where mouse positions come in points. 1 without a window.
  float PixelsPerPoint() const;
  // Window: resizes the window. Offscreen and Headless: sets the target size. At least 1x1.
  void Resize(int width, int height);
  // Shows the back buffer (window mode); otherwise nothing.
  void SwapBuffers();
  // Shows a window made hidden; otherwise nothing.
  void Show();
  // Makes this window's context the thread's current one (a no-op when it
  // already is, or without GL); the Renderer calls it before its GL work.
  void MakeCurrent();
  // Multisample count the renderer should use (1 when off or unavailable).
  int MsaaSamples() const { return msaaSamples_; }
  // GL_RENDERER and GL_VERSION of the context, empty without GL.
  const std::string& GLRendererName() const { return rendererName_; }
  const std::string& GLVersion() const { return versionName_; }
  // The SDL window for event and input code; null in Headless.
  SDL_Window* NativeWindow() const { return window_; }

 private:
  bool Open(const RenderWindowConfig& config);
  void Close();

  RenderMode mode_ = RenderMode::Headless;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* frameFence_ = nullptr;  // offscreen: the fence at the end of the frame before (GLsync)
  bool videoInitialized_ = false;
  int width_ = 0;
  int height_ = 0;
  int msaaSamples_ = 1;
  std::string rendererName_;
  std::string versionName_;
};

}  // namespace duvetta
