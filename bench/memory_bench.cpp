// Peak memory of the game in each mode, with the software GL driver where
// there is GL.
//
// Resident memory: the game itself (the duvetta program) runs level 1's start
// scene for 300 frames at 720x1280 as a child process, headless, offscreen,
// and in a window when there is a display (run under xvfb-run for one); its
// peak resident set comes from the kernel (wait4). Target: at most 200 MB.
//
// Heap: the same frames run in this process, and glibc's count of the bytes
// in use (mallinfo2) is read after every frame. Headless, that is all the
// game's own heap (there is no GL driver); offscreen it includes what the GL
// driver allocates through malloc. Target for the game's own: at most 40 MB.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/main_loop.h"
#include "game/game.h"

namespace {

using namespace duvetta;

constexpr int kFrames = 300;
constexpr double kTargetResidentMb = 200, kTargetOwnHeapMb = 40;

double HeapInUseMb() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Reads the heap in use at the end of every frame.
struct HeapProbe final : System {
  int Order() const override { return 1 << 20; }
  void EndFrame() override { peak = std::max(peak, HeapInUseMb()); }
  double peak = 0;
};

// The program's peak resident set in megabytes, or -1 when it did not run to its end.
double PeakResidentMb(const std::vector<std::string>& args, const std::string& videoDriver) {
  std::fflush(stdout);  // or the child would write this program's buffered lines again
  const pid_t child = fork();
  if (child == 0) {
    if (!videoDriver.empty()) setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return double(usage.ru_maxrss) / 1024.0;
}

double HeapPeakMb(int (*run)(Runtime&, const LoopOptions&)) {
  Runtime rt(RuntimeOptions{.seed = 1});
  InstallGame(rt, DUVETTA_CONTENT_DIR);
  Input::SetScreenSize({720, 1280});
  HeapProbe& probe = rt.Get<HeapProbe>();
  rt.Scenes().LoadSceneNow(0);
  LoopOptions loop;
  loop.width = 720;
  loop.height = 1280;
  loop.frames = kFrames;
  if (run(rt, loop) != 0) return -1;
  rt.Quit();
  return probe.peak;
}

}  // namespace

int main() {
  const std::string dataDir = "/tmp/duvetta-memory-bench-" + std::to_string(getpid());
  const std::vector<std::string> common = {DUVETTA_APP_PATH, "--frames", std::to_string(kFrames), "--size", "720x1280",
                                           "--data-dir",     dataDir};
  struct Mode {
    const char* name;
    const char* flag;  // null: the window
    const char* driver;
    const char* before;  // the peak before frames were paced offscreen
  };
  const bool display = std::getenv("DISPLAY") != nullptr;
  std::printf("Peak resident memory, %d frames of the start scene at 720x1280 (software GL driver):\n", kFrames);
  for (const Mode& m :
       {Mode{"headless", "--headless", "", "34"}, Mode{"offscreen", "--offscreen", "offscreen", "310-316"},
        Mode{"window", nullptr, "", "166-170"}}) {
    if (!m.flag && !display) {
      std::printf("  %-9s  (no display: run under xvfb-run to measure it)\n", m.name);
      continue;
    }
    std::vector<std::string> args = common;
    if (m.flag) args.insert(args.begin() + 1, m.flag);
    const double mb = PeakResidentMb(args, m.driver);
    if (mb < 0) {
      std::printf("  %-9s  did not run to its end\n", m.name);
      continue;
    }
    std::printf("  %-9s %6.0f MB  (target at most %.0f, before %s)%s\n", m.name, mb, kTargetResidentMb, m.before,
                mb <= kTargetResidentMb ? "" : "  ** over target **");
  }
  std::string rm = "rm -rf '" + dataDir + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dataDir.c_str());

  std::printf("\nPeak heap in use (malloc), the same frames in this process:\n");
  const double headless = HeapPeakMb(RunHeadless);
  std::printf("  headless  %6.1f MB  the game's own heap (target at most %.0f)%s\n", headless, kTargetOwnHeapMb,
              headless <= kTargetOwnHeapMb ? "" : "  ** over target **");
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const double offscreen = HeapPeakMb(RunOffscreen);
  std::printf("  offscreen %6.1f MB  the game and the GL driver's malloc (the game's share as headless)\n", offscreen);
  return 0;
}
