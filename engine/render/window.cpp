#include "engine/render/window.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace duvetta {
namespace {

const char* ModeName(RenderMode mode) {
  switch (mode) {
    case RenderMode::Window: return "window";
    case RenderMode::Offscreen: return "offscreen";
    case RenderMode::Headless: return "headless";
  }
  return "?";
}

std::string GLString(GLenum name) {
  // glGetString returns null on an error, and a std::string must not be built from null.
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// The device behind the context. A browser names only itself ("WebKit WebGL") unless asked
// through its debug extension, which tells a software rasterizer (SwiftShader) from a GPU.
std::string RendererName() {
#if defined(__EMSCRIPTEN__)
  char* name = reinterpret_cast<char*>(EM_ASM_INT({
    const gl = GL.currentContext && GL.currentContext.GLctx;
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    return allocateUTF8(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "");
  }));
  std::string text = name ? name : "";
  std::free(name);
  if (!text.empty()) return text;
#endif
  return GLString(GL_RENDERER);
}

}  // namespace

RenderWindow::RenderWindow(const RenderWindowConfig& config)
    : mode_(config.mode), width_(std::max(config.width, 1)), height_(std::max(config.height, 1)) {
  // Headless never touches SDL, so the window and context stay null.
  if (mode_ == RenderMode::Headless) return;
  if (!Open(config)) {
    // Open may stop halfway, so Close has to cope with any subset of the resources. The mode
    // changes only afterwards, and from then on Width and Height report the stored size.
    Close();
    Log::Info(std::string("render: running headless instead of ") + ModeName(config.mode));
    mode_ = RenderMode::Headless;
  }
}

RenderWindow::~RenderWindow() { Close(); }

bool RenderWindow::Open(const RenderWindowConfig& config) {
  // The offscreen driver renders through EGL (Mesa's device or surfaceless
  // platform), so no display server is needed. It is chosen only on demand.
  if (mode_ == RenderMode::Offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (mode_ == RenderMode::Offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (init != 0) {
    Log::Error(std::string("render: cannot start SDL video (") + SDL_GetError() + ")");
    return false;
  }
  videoInitialized_ = true;

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      DUVETTA_GLES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, DUVETTA_GLES ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own framebuffers and only copies the result into the window,
  // so the window needs neither depth nor multisampling; where the renderer finishes the frame
  // in the window itself (GLES) it copies the scene's depth there, so the window has the
  // scene's depth format.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, DUVETTA_GLES && mode_ == RenderMode::Window ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, DUVETTA_GLES && mode_ == RenderMode::Window ? 8 : 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  int w = width_, h = height_;
  if (mode_ == RenderMode::Window) {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  } else {
    flags |= SDL_WINDOW_HIDDEN;
    w = h = 16;  // only carries the context; frames go to framebuffers of width_ x height_
  }
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    Log::Error(std::string("render: cannot create the ") + ModeName(mode_) + " window (" + SDL_GetError() + ")");
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    Log::Error(std::string("render: cannot create an ") + (DUVETTA_GLES ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
               " context (" + SDL_GetError() + ")");
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
#if !DUVETTA_GLES
  if (epoxy_gl_version() < 33) {
    Log::Error("render: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10));
    return false;
  }
#endif
  rendererName_ = RendererName();
  versionName_ = GLString(GL_VERSION);
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int wanted = config.msaaSamples;
  if (wanted < 0) {
    bool software = false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SWR", "SwiftShader"})
      software = software || rendererName_.find(name) != std::string::npos;
    wanted = software ? 1 : 4;
  }
  msaaSamples_ = std::clamp(wanted, 1, std::max(int(maxSamples), 1));
  if (mode_ == RenderMode::Window && SDL_GL_SetSwapInterval(config.vsync ? -1 : 0) != 0 && config.vsync)
    SDL_GL_SetSwapInterval(1);
  Log::Info(std::string("render: ") + ModeName(mode_) + " " + std::to_string(Width()) + "x" + std::to_string(Height()) +
            " on " + rendererName_ + " (" + versionName_ + "), " + std::to_string(msaaSamples_) + "x MSAA");
  return true;
}

void RenderWindow::Close() {
  if (context_ && frameFence_) {
    MakeCurrent();
    glDeleteSync(static_cast<GLsync>(frameFence_));
  }
  frameFence_ = nullptr;
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoInitialized_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInitialized_ = false;
  }
}

int RenderWindow::Width() const {
  if (mode_ != RenderMode::Window || !window_) return width_;
  int w = 0, h = 0;
  // The drawable size is in pixels. It can differ from the requested size after the user resizes
  // the window or on a high-DPI display, so it is asked for each time.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(w, 1);
}

int RenderWindow::Height() const {
  if (mode_ != RenderMode::Window || !window_) return height_;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(h, 1);
}

float RenderWindow::PixelsPerPoint() const {
  if (mode_ != RenderMode::Window || !window_) return 1;
  int points = 0, h = 0;
  SDL_GetWindowSize(window_, &points, &h);
  // A window 1280 points wide with a 2560 pixel drawable gives 2. A width of zero points falls
  // back to 1.
  return points > 0 ? float(Width()) / float(points) : 1.0f;
}

void RenderWindow::Resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // SDL takes this size in points, so on a high-DPI display Width may then report more than was
  // passed. Offscreen, only the stored size changes and the small carrier window stays as it is.
  if (mode_ == RenderMode::Window && window_) SDL_SetWindowSize(window_, width_, height_);
}

void RenderWindow::MakeCurrent() {
  if (context_ && SDL_GL_GetCurrentContext() != context_)
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void RenderWindow::SwapBuffers() {
  if (mode_ == RenderMode::Window && window_) SDL_GL_SwapWindow(window_);
  if (mode_ != RenderMode::Offscreen || !context_) return;
  // Nothing shows an offscreen frame, so nothing waits for the rasterizer as a swap does:
  // a software driver then queues frame after frame of binned work (llvmpipe at 720x1280
  // held about 140 MB more by frame 30). Wait for the frame before this one, keeping one
  // frame in flight as a window's swap chain would.
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (frameFence_) {
    glClientWaitSync(static_cast<GLsync>(frameFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    glDeleteSync(static_cast<GLsync>(frameFence_));
  }
  frameFence_ = fence;
}

void RenderWindow::Show() {
  if (mode_ == RenderMode::Window && window_) SDL_ShowWindow(window_);
}

}  // namespace duvetta
