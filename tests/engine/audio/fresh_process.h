// OpenAL Soft picks its backend once per process, at the first device opened,
// so every test that opens an audio device runs in a child process of its own:
//
//   TEST(AudioWave, Something) {
//     RUN_IN_FRESH_PROCESS();
//     ... the body runs in the child only ...
//   }
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace duvetta {

using EnvironmentOverrides = std::vector<std::pair<std::string, std::string>>;

// In the test process: runs the current test again, alone, in a child process
// with the given variables set, expects it to pass and returns true. In that
// child: returns false, so the body goes on.
bool RanInFreshProcess(const EnvironmentOverrides& environment = {});

}  // namespace duvetta

#define RUN_IN_FRESH_PROCESS(...)                          \
  do {                                                     \
    if (::duvetta::RanInFreshProcess(__VA_ARGS__)) return; \
  } while (0)
