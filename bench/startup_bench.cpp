// Start-up: the game (the duvetta program, as a child process) from exec to
// its first level frame drawn, offscreen at 720x1280 on the software GL
// driver, warm (the files in the page cache after a first run): wall time of
// `duvetta --offscreen --frames 1`, which includes the exit. The median of 15
// runs; target at most 150 ms (198 ms before).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double RunMilliseconds(const std::vector<std::string>& args) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const std::string dataDir = "/tmp/duvetta-startup-bench-" + std::to_string(getpid());
  const std::vector<std::string> args = {DUVETTA_APP_PATH, "--offscreen", "--frames",   "1",
                                         "--size",         "720x1280",    "--data-dir", dataDir};
  if (RunMilliseconds(args) < 0) {  // the warm-up run, which also makes the save folder
    std::printf("the game did not start\n");
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < 15; ++i) times.push_back(RunMilliseconds(args));
  std::sort(times.begin(), times.end());
  std::printf(
      "start-up to the first level frame, offscreen 720x1280, warm: median %.0f ms, fastest %.0f ms"
      "  (target at most 150, before 198)%s\n",
      times[times.size() / 2], times.front(), times[times.size() / 2] <= 150 ? "" : "  ** over target **");
  const std::string rm = "rm -rf '" + dataDir + "'";
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
