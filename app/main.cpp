// duvetta: the game's executable. Parses the command line, then runs the game
// in a window, headless or offscreen.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "engine/core/core.h"
#include "engine/platform/main_loop.h"
#include "engine/prefs/player_prefs.h"
#include "game/game.h"
#include "game/level/loader.h"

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
  if (!duvetta::InstallGame(runtime)) {
    std::fprintf(stderr, "duvetta: the content's build list could not be installed\n");
    return 1;
  }
  // A screen that may dim exists only with a window; headless runs keep nothing awake.
  if (options.mode != duvetta::RunMode::Headless) duvetta::Loader::KeepScreenAwake() = [] { SDL_DisableScreenSaver(); };

  duvetta::SceneManager& scenes = runtime.Scenes();
  if (options.scene == "demo" && scenes.BuildIndexOf("demo") < 0) {
    scenes.BuildScene("demo", duvetta::BuildDemoScene);  // the renderer's check scene, built in code
  } else {
    int startIndex = 0;
    if (options.sceneGiven) {
      startIndex = options.scene.empty() ? -1 : scenes.BuildIndexOf(options.scene);
      if (startIndex < 0) {
        std::string names;
        for (const duvetta::SceneEntry& entry : scenes.BuildList()) names += (names.empty() ? "" : ", ") + entry.name;
        std::fprintf(stderr, "duvetta: --scene '%s': no such scene in the build list (its scenes: %s; or demo)\n",
                     options.scene.c_str(), names.c_str());
        return 2;
      }
    }
    scenes.LoadSceneNow(startIndex);
  }
  const duvetta::LoopOptions loop{options.width, options.height, options.frames, options.seconds, options.screenshot};
  const int code = options.mode == duvetta::RunMode::Window      ? duvetta::RunWindowed(runtime, loop)
                   : options.mode == duvetta::RunMode::Offscreen ? duvetta::RunOffscreen(runtime, loop)
                                                                 : duvetta::RunHeadless(runtime, loop);
  runtime.Quit();  // saves the preference store
  int exitCode = code;
  if (duvetta::PlayerPrefs::Store().HasUnsavedChanges()) {
    std::fprintf(stderr, "duvetta: this run's changes to the save data could not be written\n");
    if (exitCode == 0) exitCode = 1;
  }
  if (options.dumpPrefs)
    for (const auto& [key, value] : duvetta::PlayerPrefs::Store().Dump()) std::printf("%s = %s\n", key.c_str(), value.c_str());
  return exitCode;
}
