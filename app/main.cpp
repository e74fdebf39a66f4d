// duvetta: the game's executable. Parses the command line, then runs the game
// in a window, headless or offscreen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "engine/core/core.h"
#include "engine/platform/main_loop.h"
#include "engine/prefs/player_prefs.h"

int main(int argc, char** argv) {
  duvetta::AppOptions options;
  std::string error;
  if (!duvetta::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "duvetta: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(duvetta::UsageText(), stdout);
    return 0;
  }
  duvetta::Runtime runtime(duvetta::RuntimeOptions{.seed = options.seed});
  duvetta::PlayerPrefs::OpenIn(options.dataDir);
  if (options.scene == "demo" && runtime.Scenes().BuildIndexOf("demo") < 0)
    runtime.Scenes().BuildScene("demo", duvetta::BuildDemoScene);
  const duvetta::LoopOptions loop{options.width, options.height, options.frames, options.seconds, options.screenshot};
  const int code = options.mode == duvetta::RunMode::Window      ? duvetta::RunWindowed(runtime, loop)
                   : options.mode == duvetta::RunMode::Offscreen ? duvetta::RunOffscreen(runtime, loop)
                                                                 : duvetta::RunHeadless(runtime, loop);
  runtime.Quit();
  if (options.dumpPrefs)
    for (const auto& [key, value] : duvetta::PlayerPrefs::Store().Dump()) std::printf("%s = %s\n", key.c_str(), value.c_str());
  return code;
}
