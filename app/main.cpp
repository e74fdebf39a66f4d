// duvetta: the game's executable. Parses the command line, then runs the game
// in a window, headless or offscreen.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/platform/main_loop.h"
#include "engine/prefs/player_prefs.h"
#include "game/autoplay/autoplay.h"
#include "game/tours/feedback_screenshots.h"
#include "game/game.h"
#include "game/data/level_config.h"
#include "game/level/loader.h"
#include "game/data/save_manager.h"
#include "game/tours/room_screenshots.h"
#include "game/sdk/brightmoor_sdk.h"
#include "game/tours/window_screenshots.h"

namespace {

// Plays the levels with the bot, one line per level on stdout, then the win rate.
int RunAutoplay(duvetta::Runtime& runtime, const duvetta::AppOptions& options) {
  duvetta::AutoplayOptions autoplay;
  autoplay.firstLevel = options.levelsFrom > 0 ? options.levelsFrom : duvetta::SaveManager::LevelForPlayer();
  autoplay.lastLevel = options.levelsFrom > 0 ? options.levelsTo : autoplay.firstLevel;
  autoplay.seed = options.seed;
  autoplay.pace = options.humanPace ? duvetta::AutoplayPace::Human : duvetta::AutoplayPace::Exact;
  if (options.seconds > 0) autoplay.levelSeconds = options.seconds;
  int won = 0;
  const auto results = duvetta::RunAutoplay(runtime, autoplay, [&](const duvetta::AutoplayResult& r) {
    won += r.result == "won";
    std::printf("%s\n", duvetta::FormatAutoplayResult(r).c_str());
    std::fflush(stdout);
  });
  std::printf("won %d of %zu\n", won, results.size());
  runtime.Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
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
#if defined(__EMSCRIPTEN__)
  // The browser calls the frames after main is gone (see RunBrowser): the runtime lives for the page's life.
  duvetta::Runtime& runtime = *new duvetta::Runtime(duvetta::RuntimeOptions{.seed = options.seed});
#else
  duvetta::Runtime runtime(duvetta::RuntimeOptions{.seed = options.seed});
#endif
  if (options.progressionReport) {
    const std::filesystem::path folder = duvetta::DataFolder(options.dataDir);
    if (folder.empty()) return 1;
    const auto events = duvetta::ReadProgressionLog(folder / duvetta::BrightmoorSDK::kLogFileName);
    std::fputs(duvetta::ProgressionReport(events).c_str(), stdout);
    return 0;
  }
  // The bot and the window tour keep their save data in memory unless a data folder is named, so
  // their runs repeat and never touch the player's progress.
  const bool scripted = options.autoplay || !options.screenshotWindows.empty() || !options.screenshotRooms.empty() ||
                        !options.screenshotFeedback.empty() || !options.levelConfig.empty();
  // The room tour grants money and buys every upgrade: on a named folder it shows that save
  // but keeps its own changes in memory.
  if (!options.screenshotRooms.empty() && !options.dataDir.empty()) {
    const std::filesystem::path folder = duvetta::DataFolder(options.dataDir);
    if (!folder.empty()) duvetta::PlayerPrefs::Store().OpenCopy(folder / duvetta::kPrefsFileName);
  } else if (!scripted || !options.dataDir.empty()) {
    duvetta::PlayerPrefs::OpenIn(options.dataDir);
  }
#if defined(__EMSCRIPTEN__)
  // The data folder is a copy in memory of the page's storage: each save goes back to it.
  duvetta::PlayerPrefs::Store().SetAfterWrite(duvetta::SyncBrowserStorage);
#endif
  // The SDK's progression log lives beside the save data (scripted runs keep their events in memory).
  if (duvetta::PlayerPrefs::Store().IsPersistent())
    duvetta::BrightmoorSDK::Analytics().OpenLog(duvetta::DataFolder(options.dataDir) /
                                                duvetta::BrightmoorSDK::kLogFileName);
  if (!duvetta::InstallGame(runtime)) {
    std::fprintf(stderr, "duvetta: the content's build list could not be installed\n");
    return 1;
  }
  duvetta::Loader::DebugBuild() = options.debug;
  if (options.control != duvetta::AppOptions::Control::AsSet)
    if (duvetta::OtherSettingsSO* settings = duvetta::OtherSettingsSO::Instance())
      settings->useSwipeMovement = options.control == duvetta::AppOptions::Control::Swipes;
  if (options.level > 0) {
    duvetta::SaveManager::savedData().LevelForPlayer = options.level;
    duvetta::SaveManager::Save();
  }
  if (!options.levelConfig.empty() && !duvetta::PlayOnlyLevelConfig(options.levelConfig)) {
    std::fprintf(stderr, "duvetta: --level-config '%s': no such level configuration in the content\n", options.levelConfig.c_str());
    return 2;
  }
  // Offscreen, the bot's games are drawn too, and the last frame can be kept (--screenshot).
  if (options.autoplay && options.mode == duvetta::RunMode::Offscreen) {
    const duvetta::LoopOptions loop{.width = options.width, .height = options.height};
    return duvetta::RunOffscreenScript(runtime, loop, [&](duvetta::OffscreenDriver& driver) {
      RunAutoplay(runtime, options);
      return options.screenshot.empty() || driver.savePng(options.screenshot) ? 0 : 1;
    });
  }
  if (options.autoplay) return RunAutoplay(runtime, options);
  // The screenshot tours: the windows, the room upgrades, or the feedback.
  if (!options.screenshotWindows.empty() || !options.screenshotRooms.empty() || !options.screenshotFeedback.empty()) {
    const duvetta::LoopOptions loop{.width = options.width, .height = options.height};
    const int code = duvetta::RunOffscreenScript(runtime, loop, [&](duvetta::OffscreenDriver& driver) {
      if (!options.screenshotFeedback.empty()) return duvetta::ShootFeedback(driver, options.screenshotFeedback);
      return options.screenshotWindows.empty() ? duvetta::ShootRooms(driver, options.screenshotRooms)
                                               : duvetta::ShootWindows(driver, options.screenshotWindows);
    });
    runtime.Quit();
    return code;
  }
  // A screen that may dim exists only with a window; headless runs keep nothing awake.
  if (options.mode != duvetta::RunMode::Headless) duvetta::Loader::KeepScreenAwake() = [] { SDL_DisableScreenSaver(); };
  // A window plays through the system's sound device; headless and offscreen runs mix silently
  // by game time. DUVETTA_AUDIO_WAVE=FILE.wav writes what a window run mixed to a file instead.
  if (options.mode == duvetta::RunMode::Window) {
    const char* wave = std::getenv("DUVETTA_AUDIO_WAVE");
    duvetta::Audio::Configure(wave && *wave ? duvetta::AudioBackend::Wave : duvetta::AudioBackend::Default,
                              wave ? wave : "");
  }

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
  duvetta::LoopOptions loop{options.width, options.height, options.frames, options.seconds, options.screenshot};
  loop.scenePixelRatio = options.scenePixelRatio;
#if defined(__EMSCRIPTEN__)
  std::printf("duvetta: playing level %d\n", duvetta::SaveManager::LevelForPlayer());
  std::fflush(stdout);
  duvetta::RunBrowser(runtime, loop, [] { duvetta::PlayerPrefs::Save(); });
  return 0;  // not reached: the page runs the frames from here on
#endif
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
