// Runs a GL benchmark once per rasterizer thread count of Mesa's llvmpipe
// (LP_NUM_THREADS, read when the driver starts, so each count is a process
// of its own): the program starts itself again for each count and waits.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace duvetta::bench {

// In a program started without LP_NUM_THREADS: runs itself with each count in
// turn and returns the exit status (non-zero when a run failed). With it set
// (a run of one count, or a count chosen by hand): returns -1, run the benchmarks.
inline int RunPerRasterizerThreadCount(char** argv, std::initializer_list<int> counts = {2, 4}) {
  if (std::getenv("LP_NUM_THREADS")) return -1;
  int status = 0;
  for (int count : counts) {
    std::printf("=== LP_NUM_THREADS=%d\n", count);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 1);
      execv("/proc/self/exe", argv);
      std::perror("execv");
      _exit(127);
    }
    int code = 0;
    if (child < 0 || waitpid(child, &code, 0) < 0 || !WIFEXITED(code) || WEXITSTATUS(code) != 0) status = 1;
  }
  return status;
}

}  // namespace duvetta::bench
